/*
 * Assembles a banner tile in one pass of initWithImage(): the picture and title come first, the
 * title's height then fixes the tile's size and the centre that shadow, picture and frame share.
 * The picture shows a stored file or the placeholder at once and queues its own download when
 * needed, so building the tile waits for no transfer. The two setters work on the menu item made
 * there and need that call to have succeeded.
 */
#include "screens/tiles/BannerButton.h"

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "engine/ui/Sprite.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/TileShadow.h"
#include "screens/tiles/TileStyle.h"

bool BannerButton::initWithImage(const std::string& imageAddress, int shadowClass, const std::string& title,
                                 const PressHandler& onPress) {
    if (!Layer::init()) {
        return false;
    }
    const engine::Size frameSize = TileStyle::scaled(226, 226);
    const engine::Size pictureSize = TileStyle::scaled(202, 202);
    m_picture = engine::create<DownloadPic>(&DownloadPic::initImage, DownloadPic::kImage, imageAddress,
                                            pictureSize, TileStyle::kPlaceholder, "");
    if (!m_picture) {
        return false;
    }
    // The title is shortened to the width it is shown in, so that it is never cut off.
    engine::Label* titleLabel =
        TileStyle::makeLabel(title, pictureSize.width, 26, 26, pictureSize.width, TileStyle::kText);
    const float labelHeight = titleLabel->getContentSize().height;
    setContentSize(engine::Size(frameSize.width, frameSize.height + labelHeight));
    // The title's strip is at the bottom, so the picture's centre moves up by its height: with a
    // frame of 226 and a title of 30 it sits at 113 + 30 = 143 in a tile 256 high.
    const engine::Point itemPosition(getContentSize().width / 2, frameSize.height / 2 + labelHeight);

    if (engine::Sprite* shadow =
            TileShadow::create("cd-shadow01.png", frameSize, itemPosition, shadowClass)) {
        addChild(shadow);
    }
    m_item = engine::MenuItemSprite::create(m_picture.get(), nullptr, onPress);
    m_item->setContentSize(pictureSize);
    m_item->setPosition(itemPosition);
    engine::Menu* menu = engine::Menu::createWithItems({m_item.get()});
    menu->setPosition(0, 0);
    addChild(menu);
    if (engine::Sprite* frame = engine::Sprite::create("cd-bg04.png")) {
        const engine::Size natural = frame->getContentSize();
        // The whole image is stretched to the frame size, each axis on its own: one 113 wide gets
        // a horizontal scale of 2 when the frame is 226 wide.
        frame->setScaleX(frameSize.width / natural.width);
        frame->setScaleY(frameSize.height / natural.height);
        frame->setPosition(itemPosition);
        addChild(frame);
    }
    titleLabel->setPosition(getContentSize().width / 2, labelHeight / 2);
    addChild(titleLabel);
    return true;
}

void BannerButton::setTarget(const PressHandler& onPress) {
    m_item->setHandler(onPress);
}

void BannerButton::setMenuItemTag(int tag) {
    m_item->setTag(tag);
}
