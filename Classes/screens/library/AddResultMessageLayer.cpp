/*
 * Builds an invisible card once, then flashes it up with the result of adding songs and fades it
 * out. The texts and the flag saying that a result is waiting come from the DataManager session.
 * init() must have succeeded before the texts are set, as it creates the labels. Opacity set on
 * the layer is passed on to the card and both labels, so they appear and vanish together.
 */
#include "screens/library/AddResultMessageLayer.h"

#include "engine/scene/Director.h"
#include "engine/scheduler/Actions.h"
#include "framework/FUtils.h"
#include "session/DataManager.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

namespace {

const engine::Size kCardSize(456, 200);
constexpr float kFontSize = 30;
constexpr float kMessageWidth = 384;
constexpr float kTitleBelowTop = 60;
constexpr float kMessageBelowMiddle = 30;
const engine::Color3B kTextColor(0xF2, 0xF4, 0xF8);

}  // namespace

bool AddResultMessageLayer::init() {
    const engine::Size screen = engine::Director::getInstance()->getWinSize();
    if (!initWithColor(engine::Color4B(0, 0, 0, 0), screen.width, screen.height)) {
        return false;
    }
    m_card = engine::Scale9Sprite::create("popup.png");
    if (!m_card) {
        return false;
    }
    m_card->setContentSize(kCardSize);
    m_card->setPosition(screen.width / 2, screen.height / 2);
    addChild(m_card.get());

    const engine::Point adjust = UserInfo::GetSingleton()->adjustSize();
    m_title = engine::Label::create(FUtils::String::AnsiToUtf8(Texts::kAddSongTitle), "Helvetica", kFontSize);
    m_title->setScaleX(adjust.x);
    m_title->setScaleY(adjust.y);
    m_title->setColor(kTextColor);
    // Positions are relative to the card: the title sits at y 200 - 60 = 140, the message at 100 -
    // 30 = 70.
    m_title->setPosition(kCardSize.width / 2, kCardSize.height - kTitleBelowTop);
    m_card->addChild(m_title.get());

    // Only the height is scaled for the message; the horizontal factor widens the wrapping area
    // instead, so its letters are not stretched sideways as the title's are.
    m_message = engine::Label::create("", "Helvetica", kFontSize, engine::Size(kMessageWidth * adjust.x, 100),
                                      engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    m_message->setScaleY(adjust.y);
    m_message->setColor(kTextColor);
    m_message->setPosition(kCardSize.width / 2, kCardSize.height / 2 - kMessageBelowMiddle);
    m_card->addChild(m_message.get());
    // Comes last so that the card and labels exist and are hidden along with the layer.
    setOpacity(0);
    return true;
}

void AddResultMessageLayer::setTitleAndMessage() {
    DataManager* session = DataManager::GetSingleton();
    m_title->setString(session->getAddTitle());
    m_message->setString(session->getAddMessage());
}

bool AddResultMessageLayer::showPendingResult(float fadeSeconds) {
    DataManager* session = DataManager::GetSingleton();
    if (!session->getAddSongList()) {
        return false;
    }
    setTitleAndMessage();
    // Ends a fade still running from an earlier result, which would otherwise keep changing the
    // opacity of the new one.
    stopAllActions();
    setOpacity(255);
    runAction(engine::FadeOut::create(fadeSeconds));
    // Clearing the flag makes each result show once; the next call returns false until the session
    // sets it again.
    session->setAddSongList(false);
    return true;
}

void AddResultMessageLayer::setOpacity(uint8_t opacity) {
    engine::LayerColor::setOpacity(opacity);
    for (engine::Node* part :
         {static_cast<engine::Node*>(m_card.get()), static_cast<engine::Node*>(m_title.get()),
          static_cast<engine::Node*>(m_message.get())}) {
        // A part is null until init() has created it, so an earlier call changes only the layer's
        // own opacity.
        if (part) {
            part->setOpacity(opacity);
        }
    }
}

// Left empty to skip the base class's colour fill; at opacity 255 that would cover the whole
// screen in black behind the card.
void AddResultMessageLayer::draw(engine::Renderer&) {}
