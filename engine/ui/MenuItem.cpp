/*
 * Keeps an item's enabled and selected flags and passes the item to its handler on activation.
 */
#include "engine/ui/MenuItem.h"

namespace engine {

MenuItem::MenuItem() {
    // Menu's alignment computes the centre of each item, so it relies on this middle anchor.
    setAnchorPoint(Point(0.5f, 0.5f));
}

MenuItem* MenuItem::create(const Handler<Ref*>& handler) {
    auto* item = engine::create<MenuItem>(&MenuItem::init);
    item->setHandler(handler);
    return item;
}

bool MenuItem::init() {
    return true;
}

void MenuItem::activate() {
    if (m_enabled) {
        m_handler(this);
    }
}

void MenuItem::selected() {
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    m_enabled = enabled;
}

Rect MenuItem::rect() const {
    return Rect(Point(), getContentSize());
}

}  // namespace engine
