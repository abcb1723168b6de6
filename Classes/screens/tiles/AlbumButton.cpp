/*
 * Builds a tile whose height follows from its text and whose picture finds its own image.
 * initWithAlbum() does the whole assembly once: it makes the labels first, because their heights
 * fix the layout, chooses how the picture looks its image up, then places shadow, picture, play
 * icon and frame around one shared point. An image that is not stored yet arrives later through
 * the download queue, so the tile is complete before that. The other methods only adjust the items
 * made there.
 */
#include "screens/tiles/AlbumButton.h"

#include "engine/scheduler/Actions.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "framework/widgets/VisibleSwallowMenu.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/TileShadow.h"
#include "screens/tiles/TileStyle.h"

namespace {

constexpr float kPlayIconFade = 0.3f;

}  // namespace

bool AlbumButton::initWithAlbum(int kind, const std::string& image, bool large, int shadowClass,
                                const PressHandler& onTile, const PressHandler& onPlay,
                                const std::string& name, const std::string& singer, bool showPlayIcon,
                                const std::string& extra, const std::string& singerCode) {
    if (!Layer::init()) {
        return false;
    }
    // Kept just for getExtra(); the picture's own extra is the singer code passed below.
    m_extra = extra;
    const engine::Point factor = TileStyle::adjust();
    // The border around the picture is (226 - 212) / 2 = 7 units before scaling on a large tile
    // and (129 - 119) / 2 = 5 on a small one.
    const engine::Size frameSize = large ? TileStyle::scaled(226, 226) : TileStyle::scaled(129, 129);
    const engine::Size pictureSize = large ? TileStyle::scaled(212, 212) : TileStyle::scaled(119, 119);
    const float textWidth = (large ? 212 : 119) * factor.x;

    engine::Label* nameLabel = TileStyle::makeLabel(name, textWidth, 26, 26, textWidth, TileStyle::kText);
    engine::Label* singerLabel =
        TileStyle::makeLabel(singer, textWidth, 22, 22, textWidth, TileStyle::kSecondaryText);

    switch (kind) {
        case DownloadPic::kAlbumCover:
            m_picture = engine::create<DownloadPic>(&DownloadPic::initWithAlbum, image, "", pictureSize,
                                                    TileStyle::kPlaceholder);
            break;
        // Despite the kind's name, initWithAlbum() makes this an album cover too, looked up by
        // code instead of id, so it does show the placeholder.
        case DownloadPic::kImageNoHolder:
            m_picture = engine::create<DownloadPic>(&DownloadPic::initWithAlbum, "", image, pictureSize,
                                                    TileStyle::kPlaceholder);
            break;
        // With an empty singer code and no stored file for the address, nothing is fetched and the
        // placeholder stays.
        case DownloadPic::kSingerImage:
            m_picture = engine::create<DownloadPic>(&DownloadPic::initImage, kind, image, pictureSize,
                                                    TileStyle::kPlaceholder, singerCode);
            break;
        default:
            m_picture = engine::create<DownloadPic>(&DownloadPic::initImage, kind, image, pictureSize,
                                                    TileStyle::kPlaceholder, "");
            break;
    }
    if (!m_picture) {
        return false;
    }

    const float nameHeight = nameLabel->getContentSize().height;
    const float singerHeight = singerLabel->getContentSize().height;
    // The text lies below the frame: a frame 226 high over lines of 30 and 26 gives a height of
    // 282 and a centre at 282 - 113 = 169.
    setContentSize(engine::Size(frameSize.width, frameSize.height + nameHeight + singerHeight));
    const engine::Point itemPosition(getContentSize().width / 2,
                                     getContentSize().height - frameSize.height / 2);

    engine::Sprite* shadow = TileShadow::create(large ? "cd-shadow01.png" : "cd-shadow02.png", frameSize,
                                                itemPosition, shadowClass);
    if (shadow) {
        addChild(shadow);
    }

    m_tileItem = engine::MenuItemSprite::create(m_picture.get(), nullptr, onTile);
    m_tileItem->setContentSize(pictureSize);
    m_tileItem->setPosition(itemPosition);
    engine::Menu* tileMenu = engine::Menu::createWithItems({m_tileItem.get()});
    tileMenu->setPosition(0, 0);
    addChild(tileMenu);

    if (showPlayIcon) {
        VisibleSwallowMenu* playMenu = VisibleSwallowMenu::create();
        // Asked before the tile's menu below it, which would claim every touch on the picture.
        playMenu->setTouchPriority(engine::kMenuHandlerPriority - 1);
        playMenu->setAnchorPoint(engine::Point(1, 0));
        playMenu->setPosition(0, 0);
        m_playItem = engine::MenuItemImage::create("icon-play.png", "icon-play.png", onPlay);
        if (m_playItem) {
            m_playItem->setScaleX(factor.x);
            m_playItem->setScaleY(factor.y);
            m_playItem->setAnchorPoint(engine::Point(1, 0));
            // The icon's lower right corner lands here: before scaling, 106 - 15 = 91 right of the
            // centre and 106 - 10 = 96 below it. The 15 and 10 themselves are not scaled.
            m_playItem->setPosition(itemPosition.x + pictureSize.width / 2 - 15,
                                    itemPosition.y - pictureSize.height / 2 + 10);
            playMenu->addChild(m_playItem.get());
        }
        addChild(playMenu);
    }

    engine::Scale9Sprite* frame = engine::Scale9Sprite::create(large ? "cd-bg02.png" : "cd-bg03.png");
    if (frame) {
        frame->setPreferredSize(frameSize);
        frame->setPosition(itemPosition);
        addChild(frame);
    }

    nameLabel->setPosition(getContentSize().width / 2, singerHeight + nameHeight / 2);
    addChild(nameLabel);
    // Above the middle of its strip, so closer to the name: a height of 20 gives 15, not 10.
    singerLabel->setPosition(getContentSize().width / 2, singerHeight * 0.75f);
    addChild(singerLabel);
    return true;
}

// Needs a successful initWithAlbum(), which creates the item; the play icon keeps its own handler.
void AlbumButton::setTarget(const PressHandler& onTile) {
    m_tileItem->setHandler(onTile);
}

void AlbumButton::setMenuItemTag(int tag) {
    m_tileItem->setTag(tag);
    if (m_playItem) {
        m_playItem->setTag(tag);
    }
}

void AlbumButton::showButton(bool shown) {
    if (!m_playItem) {
        return;
    }
    // A fade still running would work against the new one on the same opacity.
    m_playItem->stopAllActions();
    m_playItem->runAction(shown ? static_cast<engine::Action*>(engine::FadeIn::create(kPlayIconFade))
                                : engine::FadeOut::create(kPlayIconFade));
}
