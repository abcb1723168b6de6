/*
 * Builds a playlist tile and lets its owner rename, fade and hit-test it. initWithList must
 * succeed before setListName or setOpacity, which use the card, cover and labels unchecked; only
 * the edit box may be absent, and the methods that use it test for that. The count label hangs
 * from the card and shares its stretch, while cover, plate and edit box hang from the tile and
 * apply the stretch factors themselves.
 */
#include "screens/tiles/FavoriteCell.h"

#include "engine/base/StringFormat.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Sprite.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/TileStyle.h"

bool FavoriteCell::initWithList(const std::string& listName, const std::string& albumId, int songCount,
                                int tag, const PressHandler& onTile) {
    if (!Layer::init()) {
        return false;
    }
    const engine::Point factor = TileStyle::adjust();
    setContentSize(TileStyle::scaled(359, 230));
    const engine::Size size = getContentSize();

    // The same picture serves both states, so a press does not change the card's look.
    m_item = engine::MenuItemImage::create("cd-bg08.png", "cd-bg08.png", onTile);
    if (!m_item) {
        return false;
    }
    m_item->setScaleX(factor.x);
    m_item->setScaleY(factor.y);
    m_item->setAnchorPoint(engine::Point(0.5f, 1));
    m_item->setPosition(size.width / 2, size.height);
    m_item->setTag(tag);
    engine::Menu* menu = engine::Menu::createWithItems({m_item.get()});
    menu->setPosition(0, 0);
    menu->setTouchPriority(0);
    addChild(menu);

    m_countLabel = engine::Label::create(engine::formatString("/%d", songCount), TileStyle::kFont, 24);
    m_countLabel->setColor(TileStyle::kSecondaryText);
    // The count stands right of the cover at the top, clear of the name plate below the cover.
    m_countLabel->setAnchorPoint(engine::Point(1, 1));
    // These are the card picture's own unscaled coordinates; the card's scale stretches them along
    // with it.
    m_countLabel->setPosition(338, 215);
    m_item->addChild(m_countLabel.get());

    m_picture = engine::create<DownloadPic>(&DownloadPic::initWithAlbum, albumId, "",
                                            TileStyle::scaled(178, 178), TileStyle::kPlaceholder);
    if (!m_picture) {
        return false;
    }
    m_picture->setAnchorPoint(engine::Point(0, 1));
    // With factors of 1 the cover spans y 225 down to 47, leaving the strip below to the plate
    // centred at y 25.
    m_picture->setPosition(4, size.height - 5 * factor.y);
    addChild(m_picture.get());

    engine::Sprite* plate = engine::Sprite::create("input-edit.png");
    if (!plate) {
        return false;
    }
    plate->setPosition(187, 25 * factor.y);  // under the cover, inside the card
    addChild(plate);
    // Shortening measures at size 30 while drawing uses 28, so the kept text comes out narrower
    // than the 275 limit.
    m_nameLabel = TileStyle::makeLabel(listName, 275, 30, 28, 278 * factor.x, TileStyle::kText);
    m_nameLabel->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
    plate->addChild(m_nameLabel.get());

    engine::Scale9Sprite* background = engine::Scale9Sprite::create("Search_input_transparent.png");
    engine::Scale9Sprite* pressed = engine::Scale9Sprite::create("input-edit.png");
    m_editBox = engine::EditBox::create(TileStyle::scaled(278, 40), background, pressed);
    // A tile without an edit box still counts as built; changeName then does nothing.
    if (m_editBox) {
        m_editBox->setPosition(size.width / 2, size.height / 2);
        m_editBox->setFontColor(TileStyle::kText);
        m_editBox->setText(listName);
        m_editBox->setReturnType(engine::KeyboardReturnType::Done);
        m_editBox->setInputMode(engine::EditBoxInputMode::SingleLine);
        m_editBox->setVisible(false);
        m_editBox->setEnabled(false);
        addChild(m_editBox.get(), -1);
    }
    return true;
}

void FavoriteCell::changeName() {
    if (!m_editBox) {
        return;
    }
    m_editBox->setEnabled(true);
    m_editBox->sendActionsForControlEvents(engine::ControlEvent::TouchUpInside);
}

// Tests the whole tile, not just the edit box: at 359 by 230 the point (0, 0) is inside and (359,
// 100) outside.
bool FavoriteCell::isTouchEditBox(const engine::Point& worldPoint) const {
    const engine::Point local = convertToNodeSpace(worldPoint);
    const engine::Size& size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
}

void FavoriteCell::setListName(const std::string& name) {
    // Same width and size as in initWithList, so a new name is cut by the same rule as the first.
    m_nameLabel->setString(TileStyle::shortened(name, 275, 30));
}

void FavoriteCell::setEditBoxDelegate(engine::EditBoxDelegate* delegate) {
    if (m_editBox) {
        m_editBox->setDelegate(delegate);
    }
}

void FavoriteCell::setOpacity(uint8_t opacity) {
    m_item->setOpacity(opacity);
    m_picture->setOpacity(opacity);
    m_countLabel->setOpacity(opacity);
    m_nameLabel->setOpacity(opacity);
    if (m_editBox) {
        // The edit box gets no partial fade: 255 gives the normal text colour, 254 already the
        // disabled one.
        m_editBox->setFontColor(opacity == 255 ? TileStyle::kText : TileStyle::kDisabledText);
    }
}
