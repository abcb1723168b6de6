/*
 * Keeps one item of a menu switched on. A touch passes from onTouchBegan, which remembers the
 * item, to onTouchEnded, which moves the switch and activates the item; a drag, a cancel or
 * leaving the stage ends in restoreTouchedItem instead. The touch state and the touch-down point
 * are shared with MyMenu, whose onTouchMoved still runs in between.
 */
#include "framework/widgets/MenuSwitch.h"

MenuSwitch* MenuSwitch::create() {
    return engine::create<MenuSwitch>(&MenuSwitch::init);
}

void MenuSwitch::addChild(engine::Node* child) {
    addChild(child, child ? child->getZOrder() : 0);
}

void MenuSwitch::addChild(engine::Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->getTag() : engine::Node::kInvalidTag);
}

void MenuSwitch::addChild(engine::Node* child, int zOrder, int tag) {
    auto* item = dynamic_cast<engine::MenuItem*>(child);
    // The previous switched-on item is not unselected here, so of several items added selected the
    // last one counts.
    if (item && item->isSelected()) {
        m_switchedOnItem = item;
    }
    MyMenu::addChild(child, zOrder, tag);
}

bool MenuSwitch::onTouchBegan(engine::Touch* touch) {
    if (m_state != State::Waiting || !isEnabled()) {
        return false;
    }
    engine::MenuItem* item = itemForTouch(touch);
    if (!item || !item->isVisible()) {
        return false;
    }
    // The item is remembered but not highlighted: a tap that turns into a drag changes nothing.
    m_selectedItem = item;
    m_state = State::TrackingTouch;
    m_touchDownLocation = touch->getLocation();
    return true;
}

void MenuSwitch::onTouchEnded(engine::Touch* touch) {
    m_state = State::Waiting;
    if (!m_selectedItem) {
        return;
    }
    if (!isNearTouchDown(touch)) {
        restoreTouchedItem();
        return;
    }
    // This reference keeps the item alive while its callback runs, even if the callback removes it
    // from the menu.
    engine::RefPtr<engine::MenuItem> item = m_selectedItem;
    m_selectedItem.reset();
    if (item.get() != m_switchedOnItem.get()) {
        if (m_switchedOnItem) {
            m_switchedOnItem->unselected();
        }
        m_switchedOnItem = item;
    }
    // The switch has already moved when the callback runs, so getSwitchedOnItem answers the new
    // item there.
    item->selected();
    item->activate();
}

void MenuSwitch::onTouchCancelled(engine::Touch*) {
    restoreTouchedItem();
    m_state = State::Waiting;
}

void MenuSwitch::onExit() {
    // A touch cut off by leaving the stage must not take the highlight of the switched-on item.
    if (m_state == State::TrackingTouch) {
        restoreTouchedItem();
        m_state = State::Waiting;
    }
    MyMenu::onExit();
}

void MenuSwitch::restoreTouchedItem() {
    if (!m_selectedItem) {
        return;
    }
    // Moves during the touch may have changed the highlight either way, so it is set again from
    // the switch and not from what the item shows now.
    if (m_selectedItem == m_switchedOnItem) {
        m_selectedItem->selected();
    } else {
        m_selectedItem->unselected();
    }
    m_selectedItem.reset();
}
