/*
 * Runs a menu touch as a small state machine: onTouchBegan picks the item and stores where the
 * finger came down, onTouchMoved shows whether a release would still count, and onTouchEnded
 * activates or drops the item. isNearTouchDown is the single test behind both of the later steps.
 * The content size is worked out from the children on request.
 */
#include "framework/widgets/MyMenu.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

MyMenu* MyMenu::create() {
    return engine::create<MyMenu>(&MyMenu::init);
}

void MyMenu::setSwallowTouches(bool swallow) {
    if (m_swallowTouches == swallow) {
        return;
    }
    m_swallowTouches = swallow;
    // The dispatcher is given the flag only at registration, so a menu already listening has to
    // register again for the change to take effect.
    if (isTouchEnabled() && isRunning()) {
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

const engine::Size& MyMenu::getContentSize() {
    const std::vector<engine::Node*>& children = getChildren();
    if (!children.empty()) {
        // The limits start inside out, so the first child replaces all four.
        float minX = std::numeric_limits<float>::max();
        float minY = std::numeric_limits<float>::max();
        float maxX = std::numeric_limits<float>::lowest();
        float maxY = std::numeric_limits<float>::lowest();
        for (const engine::Node* child : children) {
            const engine::Size& size = child->getContentSize();
            const engine::Point& anchor = child->getAnchorPoint();
            // Scale is not counted. Two children 50 wide with anchor 0.5 at x 25 and 100 span 0 to
            // 125, so the width is 125.
            float left = child->getPositionX() - anchor.x * size.width;
            float bottom = child->getPositionY() - anchor.y * size.height;
            minX = std::min(minX, left);
            minY = std::min(minY, bottom);
            maxX = std::max(maxX, left + size.width);
            maxY = std::max(maxY, bottom + size.height);
        }
        setContentSize(engine::Size(std::ceil(std::fabs(maxX - minX)), std::ceil(std::fabs(maxY - minY))));
    }
    return engine::Menu::getContentSize();
}

void MyMenu::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                               m_swallowTouches);
}

bool MyMenu::onTouchBegan(engine::Touch* touch) {
    if (m_state != State::Waiting || !isEnabled()) {
        return false;
    }
    engine::MenuItem* item = itemForTouch(touch);
    if (!item || !item->isVisible()) {
        return false;
    }
    m_state = State::TrackingTouch;
    m_touchDownLocation = touch->getLocation();
    setSelectedItem(item);
    return true;
}

void MyMenu::onTouchMoved(engine::Touch* touch) {
    if (!m_selectedItem) {
        return;
    }
    if (!isNearTouchDown(touch)) {
        // Only the highlight goes; the item stays chosen, so a finger that comes back highlights
        // it again and can still activate it.
        m_selectedItem->unselected();
    } else if (!m_selectedItem->isSelected()) {
        m_selectedItem->selected();
    }
}

void MyMenu::onTouchEnded(engine::Touch* touch) {
    // Holds the item for the whole method, as its callback may remove it from the menu.
    engine::RefPtr<engine::MenuItem> item = m_selectedItem;
    m_state = State::Waiting;
    if (!item) {
        return;
    }
    if (isNearTouchDown(touch)) {
        item->activate();
    }
    setSelectedItem(nullptr);
}

bool MyMenu::isNearTouchDown(const engine::Touch* touch) const {
    // The limit itself still counts as near: a drift of (12, 16) is 20 long and passes at the
    // default distance.
    return touch->getLocation().distanceTo(m_touchDownLocation) <= m_detectDistance;
}
