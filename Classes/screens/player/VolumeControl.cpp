/*
 * Shows the volume as a column of bar positions, each holding a full and an empty sprite of which
 * one is visible. init builds the pairs, registers for the host's volume changes and draws the
 * first state. After that ValueChangeCallback stores the new volume, and applyVolumeChange redraws
 * the speaker and the bars from m_volume a moment later. The maximum is read once, in init.
 */
#include "screens/player/VolumeControl.h"

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/Sprite.h"
#include "session/UserInfo.h"

namespace {

constexpr float kBarStep = 10.5f;
constexpr float kSpeakerY = -20;
constexpr float kVolumeFollowDelay = 0.1f;
constexpr int kFullBarTag = 0;    // tags 0..9
constexpr int kEmptyBarTag = 10;  // tags 10..19
const engine::Point kTopLeft(0, 1);

engine::Point deviceScale() {
    UserInfo* player = UserInfo::GetSingleton();
    return player ? player->adjustSize() : engine::Point(1, 1);
}

engine::MenuItem* speakerPicture(const char* file) {
    engine::Sprite* picture = engine::Sprite::create(file);
    return picture ? engine::MenuItemSprite::create(picture, nullptr) : nullptr;
}

}  // namespace

VolumeControl* VolumeControl::create() {
    return engine::create<VolumeControl>(&VolumeControl::init);
}

bool VolumeControl::init() {
    if (!initWithColor(engine::Color4B(0, 0, 0, 0), kWidth, kHeight)) {
        return false;
    }
    const engine::Point scale = deviceScale();
    auto addBar = [&](const char* file, int tag) {
        engine::Sprite* sprite = engine::Sprite::create(file);
        if (sprite) {
            sprite->setAnchorPoint(kTopLeft);
            sprite->setScaleX(scale.x);
            sprite->setScaleY(scale.y);
            // Both sprites of a pair start hidden; setChange at the end of init picks the one to
            // show.
            sprite->setVisible(false);
            addChild(sprite, 0, tag);
        }
        return sprite;
    };
    for (int bar = 0; bar < kBarCount; ++bar) {
        m_fullBars[bar] = addBar("sound-g.png", kFullBarTag + bar);
        m_emptyBars[bar] = addBar("sound-w.png", kEmptyBarTag + bar);
    }
    placeBars(kHeight, kBarStep);

    UserInfo* player = UserInfo::GetSingleton();
    // One call does two things: it returns the present volume and hands over the callback for
    // later changes.
    m_volume = player ? player->getNowVolume(this, &VolumeControl::ValueChangeCallback) : 0;
    m_maxVolume = player ? player->getMaxVolume() : 0;

    engine::MenuItem* sound = speakerPicture("sound-icon01.png");
    engine::MenuItem* muted = speakerPicture("sound-icon02.png");
    // The toggle needs both pictures. If one fails to load, m_speaker stays null and the bars work
    // without it.
    if (sound && muted) {
        m_speaker = engine::MenuItemToggle::create({sound, muted});
        m_speaker->setScaleX(scale.x);
        m_speaker->setScaleY(scale.y);
        m_speaker->setEnabled(false);  // it only shows the state
        m_speaker->setSelectedIndex(m_volume == 0 ? 1 : 0);
        engine::Menu* menu = engine::Menu::createWithItems({m_speaker});
        menu->setPosition(engine::Point(kWidth / 2, kSpeakerY));
        addChild(menu);
    }
    setChange();
    return true;
}

void VolumeControl::ValueChangeCallback(int volume) {
    m_volume = volume;
    // Only the drawing waits. The delayed call reads m_volume when it runs, so after several quick
    // changes the latest one is drawn.
    scheduleOnce(engine::Handler<float>(this, &VolumeControl::applyVolumeChange), kVolumeFollowDelay);
}

void VolumeControl::applyVolumeChange(float) {
    if (m_speaker) {
        m_speaker->setSelectedIndex(m_volume == 0 ? 1 : 0);
    }
    setChange();
}

void VolumeControl::setChange() {
    // Without a maximum there is no share to show: every bar stays empty.
    int emptyBars = kBarCount;
    if (m_maxVolume > 0) {
        // The cast cuts the fraction off, so a small volume still lights a bar: 1 of 15 gives
        // 9.33, hence 9 empty and 1 full. 4 of 15 gives 7.33, hence 7 empty and 3 full.
        emptyBars = static_cast<int>((1.0 - static_cast<double>(m_volume) / m_maxVolume) * kBarCount);
    }
    for (int bar = 0; bar < kBarCount; ++bar) {
        const bool empty = bar < emptyBars;
        if (m_emptyBars[bar]) {
            m_emptyBars[bar]->setVisible(empty);
        }
        if (m_fullBars[bar]) {
            m_fullBars[bar]->setVisible(!empty);
        }
    }
}

bool VolumeControl::isBarFull(int bar) const {
    return bar >= 0 && bar < kBarCount && m_fullBars[bar] && m_fullBars[bar]->isVisible();
}

void VolumeControl::setGap(float gap) {
    // With a whole gap the last bar's top stays at 9: gap 1 gives height 99 and step 10, and 99 -
    // 9 * 10 = 9. A fraction is cut from the step but not from the height.
    const float height = 90 + 9 * gap;
    setContentSize(engine::Size(kWidth, height));
    placeBars(height, static_cast<float>(static_cast<int>(gap + 9)));
}

void VolumeControl::placeBars(float top, float step) {
    for (int bar = 0; bar < kBarCount; ++bar) {
        const engine::Point position(0, top - step * static_cast<float>(bar));
        for (engine::Sprite* sprite : {m_fullBars[bar], m_emptyBars[bar]}) {
            if (sprite) {
                sprite->setPosition(position);
            }
        }
    }
}
