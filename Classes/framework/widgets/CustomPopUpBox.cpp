/*
 * Builds a modal box over a full-screen colour layer, with one button or two. Both builders check
 * their own buttons, then go through initMask, which sets up the mask, the background, the message
 * and an empty button menu; only after it succeeds do they place their items in that menu.
 * Positions inside the box are fractions of the background's size. A box fills the button members
 * of its own kind and leaves the other kind's null, which is why the button setters test before
 * they act.
 */
#include "framework/widgets/CustomPopUpBox.h"

#include "engine/scene/Director.h"

namespace {

const engine::Color3B kButtonWordColor(42, 76, 0);

// Puts the word on its button, centred in the item's box of `itemSize`.
void placeButtonWord(engine::MenuItem* item, engine::Label* word, const engine::Size& itemSize) {
    word->setPosition(itemSize.width / 2, itemSize.height / 2);
    word->setColor(kButtonWordColor);
    item->addChild(word);
}

}  // namespace

CustomPopUpBox* CustomPopUpBox::createOKBox(const engine::Color4B& maskColor, engine::Node* background,
                                            engine::Label* message, engine::MenuItem* okItem,
                                            engine::Label* okLabel) {
    return engine::create<CustomPopUpBox>(&CustomPopUpBox::initWithOKBox, maskColor, background, message,
                                          okItem, okLabel);
}

CustomPopUpBox* CustomPopUpBox::createDecideBox(const engine::Color4B& maskColor, engine::Node* background,
                                                engine::Label* message, engine::MenuItem* leftItem,
                                                engine::Label* leftLabel, engine::MenuItem* rightItem,
                                                engine::Label* rightLabel) {
    return engine::create<CustomPopUpBox>(&CustomPopUpBox::initWithDecideBox, maskColor, background, message,
                                          leftItem, leftLabel, rightItem, rightLabel);
}

bool CustomPopUpBox::initWithOKBox(const engine::Color4B& maskColor, engine::Node* background,
                                   engine::Label* message, engine::MenuItem* okItem, engine::Label* okLabel) {
    // The buttons are tested before initMask runs, so a missing one fails the box before any part
    // has been attached.
    if (!okItem || !okLabel || !initMask(maskColor, background, message)) {
        return false;
    }
    const engine::Size& box = background->getContentSize();
    m_okItem = okItem;
    m_okLabel = okLabel;
    okItem->setPosition(box.width / 2, 3 * box.height / 14);
    placeButtonWord(okItem, okLabel, okItem->getContentSize());
    m_menu->addChild(okItem);
    return true;
}

bool CustomPopUpBox::initWithDecideBox(const engine::Color4B& maskColor, engine::Node* background,
                                       engine::Label* message, engine::MenuItem* leftItem,
                                       engine::Label* leftLabel, engine::MenuItem* rightItem,
                                       engine::Label* rightLabel) {
    if (!leftItem || !leftLabel || !rightItem || !rightLabel || !initMask(maskColor, background, message)) {
        return false;
    }
    const engine::Size& box = background->getContentSize();
    m_leftItem = leftItem;
    m_leftLabel = leftLabel;
    m_rightItem = rightItem;
    m_rightLabel = rightLabel;

    // Both buttons take half the background's width and the left item's height. The size is set
    // before the words are placed, because each word is centred in this new size and not in the
    // item's old one.
    engine::Size itemSize(box.width / 2, leftItem->getContentSize().height);
    leftItem->setContentSize(itemSize);
    rightItem->setContentSize(itemSize);
    // On a background 280 wide the items are 140 wide, with x positions 80 and 210. With centred
    // anchors they cover 10 to 150 and 140 to 280, a shared strip of 10.
    leftItem->setPosition(2 * box.width / 7, 3 * box.height / 14);
    rightItem->setPosition(21 * box.width / 28, 3 * box.height / 14);
    placeButtonWord(leftItem, leftLabel, itemSize);
    placeButtonWord(rightItem, rightLabel, itemSize);
    // The two items overlap a little in the middle; the left one lies above there.
    m_menu->addChild(rightItem, 0);
    m_menu->addChild(leftItem, 1);
    return true;
}

bool CustomPopUpBox::initMask(const engine::Color4B& maskColor, engine::Node* background,
                              engine::Label* message) {
    if (!background || !message) {
        return false;
    }
    engine::Size screen = engine::Director::getInstance()->getWinSize();
    if (!engine::LayerColor::initWithColor(maskColor, screen.width, screen.height)) {
        return false;
    }
    const engine::Size& layer = getContentSize();
    const engine::Size& box = background->getContentSize();
    m_background = background;
    background->setPosition(layer.width / 2, layer.height / 2);
    addChild(background);

    m_message = message;
    message->setPosition(box.width / 2, 2 * box.height / 3);
    message->setColor(engine::Color3B::black());
    background->addChild(message);

    m_menu = MyMenu::create();
    // With the menu's origin on the background's own, item positions can be computed straight from
    // the background's size.
    m_menu->setPosition(0, 0);
    m_menu->setSwallowTouches(true);
    // One below the mask's own priority; setTouchPriority keeps the same gap when the priority
    // changes later.
    m_menu->setTouchPriority(getTouchPriority() - 1);
    background->addChild(m_menu);
    setTouchEnabled(true);
    return true;
}

void CustomPopUpBox::setMessage(const std::string& text) {
    // No test is needed in a finished box: both kinds have a message, and initMask fails without
    // one.
    m_message->setString(text);
}

void CustomPopUpBox::setOKButtonWord(const std::string& text) {
    if (m_okLabel) {
        m_okLabel->setString(text);
    }
}

void CustomPopUpBox::setDecideLeftButtonWord(const std::string& text) {
    if (m_leftLabel) {
        m_leftLabel->setString(text);
    }
}

void CustomPopUpBox::setDecideButtonLeftSelector(const engine::Handler<engine::Ref*>& handler) {
    if (m_leftItem) {
        m_leftItem->setHandler(handler);
    }
}

void CustomPopUpBox::setOKEnabled(bool enabled) {
    if (m_okItem) {
        m_okItem->setEnabled(enabled);
    }
}

void CustomPopUpBox::setDecideEnabled(bool enabled) {
    if (m_leftItem) {
        m_leftItem->setEnabled(enabled);
    }
    if (m_rightItem) {
        m_rightItem->setEnabled(enabled);
    }
}

void CustomPopUpBox::setVisible(bool visible) {
    engine::LayerColor::setVisible(visible);
    // Items of the kind that was not built are null and are skipped.
    for (engine::MenuItem* item : {m_okItem.get(), m_leftItem.get(), m_rightItem.get()}) {
        if (item) {
            item->setVisible(visible);
        }
    }
}

void CustomPopUpBox::setTouchPriority(int priority) {
    engine::LayerColor::setTouchPriority(priority);
    // The menu exists only once initMask has made it; before that only the layer's own priority
    // changes.
    if (m_menu) {
        m_menu->setTouchPriority(priority - 1);
    }
}

// Claims a touch by visibility alone, without looking at its position; a hidden box declines it.
bool CustomPopUpBox::onTouchBegan(engine::Touch*) {
    return isVisible();
}
