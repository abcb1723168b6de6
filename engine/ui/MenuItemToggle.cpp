/*
 * Holds a list of sub-items but keeps just the one at the selected index as a child. Selection is
 * passed on to that sub-item, while enabling and disabling go to the whole list.
 */
#include "engine/ui/MenuItemToggle.h"

namespace engine {

MenuItemToggle* MenuItemToggle::create(const std::vector<MenuItem*>& items, const Handler<Ref*>& handler) {
    return engine::create<MenuItemToggle>(&MenuItemToggle::initWithItems, items, handler);
}

bool MenuItemToggle::initWithItems(const std::vector<MenuItem*>& items, const Handler<Ref*>& handler) {
    setHandler(handler);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (MenuItem* item : items) {
        addSubItem(item);
    }
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) {
        return;
    }
    m_subItems.emplace_back(item);
    // The first sub-item is shown as soon as it arrives; later ones wait in the list until their
    // index is selected.
    if (m_subItems.size() == 1) {
        showSelectedItem();
    }
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    // Choosing the current index again does nothing, provided its sub-item is already shown.
    if (index >= m_subItems.size() || (index == m_selectedIndex && m_shownItem)) {
        return;
    }
    m_selectedIndex = index;
    showSelectedItem();
}

MenuItem* MenuItemToggle::selectedItem() const {
    return m_selectedIndex < m_subItems.size() ? m_subItems[m_selectedIndex].get() : nullptr;
}

void MenuItemToggle::activate() {
    if (!isEnabled()) {
        return;
    }
    // With three sub-items, index 2 moves to (2 + 1) % 3 = 0. The check avoids a remainder by
    // zero; an empty toggle still calls its handler.
    if (!m_subItems.empty()) {
        setSelectedIndex((m_selectedIndex + 1) % m_subItems.size());
    }
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = selectedItem()) {
        item->selected();
    }
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = selectedItem()) {
        item->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (auto& item : m_subItems) {
        item->setEnabled(enabled);
    }
}

void MenuItemToggle::showSelectedItem() {
    if (m_shownItem) {
        // m_subItems still holds the sub-item, so it survives leaving the children and can be
        // shown again.
        removeChild(m_shownItem, false);
    }
    m_shownItem = selectedItem();
    if (!m_shownItem) {
        return;
    }
    // The toggle takes the shown sub-item's size; the sub-item sits in its middle.
    const Size& size = m_shownItem->getContentSize();
    setContentSize(size);
    m_shownItem->setPosition(Point(size.width / 2, size.height / 2));
    addChild(m_shownItem);
}

}  // namespace engine
