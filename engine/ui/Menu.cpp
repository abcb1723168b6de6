/*
 * Follows a touch across the layer's child items and activates the one it ends on. onTouchBegan
 * moves the state from Waiting to TrackingTouch, onTouchMoved re-aims the selection, and
 * onTouchEnded or onTouchCancelled returns to Waiting; onExit does the same for a touch cut short.
 * The handlers find the item through itemForTouch and change the selection through
 * setSelectedItem.
 */
#include "engine/ui/Menu.h"

#include "engine/ui/NodeVisibility.h"

namespace engine {

Menu* Menu::create() {
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    return engine::create<Menu>(&Menu::initWithItems, items);
}

bool Menu::init() {
    return initWithItems({});
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    Layer::init();
    setTouchPriority(kMenuHandlerPriority);
    setTouchEnabled(true);
    for (MenuItem* item : items) {
        addChild(item);
    }
    return true;
}

void Menu::alignItemsVertically(float padding) {
    // Starting at -padding cancels the one gap too many that the loop adds. Two items of height 20
    // with padding 5 give -5 + 25 + 25 = 45, so top is 22.5 and the items' centres land at 12.5
    // and -12.5.
    float height = -padding;
    for (Node* child : getChildren()) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float top = height / 2;
    for (Node* child : getChildren()) {
        float childHeight = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, top - childHeight / 2);
        top -= childHeight + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (Node* child : getChildren()) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    float left = -width / 2;
    for (Node* child : getChildren()) {
        float childWidth = child->getContentSize().width * child->getScaleX();
        child->setPosition(left + childWidth / 2, 0);
        left += childWidth + padding;
    }
}

bool Menu::onTouchBegan(Touch* touch) {
    if (m_state != State::Waiting || !m_enabled || !isVisibleWithAncestors(this)) {
        return false;
    }
    MenuItem* item = itemForTouch(touch);
    if (!item || !isShownAt(item, touch->getLocation())) {
        return false;
    }
    m_state = State::TrackingTouch;
    setSelectedItem(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    MenuItem* item = itemForTouch(touch);
    if (item != m_selectedItem.get()) {
        setSelectedItem(item);
    }
}

void Menu::onTouchEnded(Touch* touch) {
    // This reference keeps the item alive after setSelectedItem(nullptr) drops the menu's own. The
    // menu is already back to Waiting when activate() runs the handler.
    RefPtr<MenuItem> item = m_selectedItem;
    setSelectedItem(nullptr);
    m_state = State::Waiting;
    // A touch may end away from where its last move left it: the item must be under the finger.
    if (item && itemForTouch(touch) == item.get()) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch*) {
    setSelectedItem(nullptr);
    m_state = State::Waiting;
}

void Menu::onExit() {
    // A touch in progress never reaches its end once the menu is off the stage.
    if (m_state == State::TrackingTouch) {
        setSelectedItem(nullptr);
        m_state = State::Waiting;
    }
    Layer::onExit();
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    const std::vector<Node*>& children = getChildren();
    // Walks backwards so that the last child wins among overlapping items; hidden and disabled
    // items are skipped and do not block those beneath.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        auto* item = dynamic_cast<MenuItem*>(*child);
        if (!item || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        if (item->rect().containsPoint(item->convertToNodeSpace(touch->getLocation()))) {
            return item;
        }
    }
    return nullptr;
}

void Menu::setSelectedItem(MenuItem* item) {
    // Passing the current item again would unselect and reselect it, which is why onTouchMoved
    // compares first.
    if (m_selectedItem) {
        m_selectedItem->unselected();
    }
    m_selectedItem = item;
    if (item) {
        item->selected();
    }
}

}  // namespace engine
