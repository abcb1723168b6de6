#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/ui/MenuItem.h"

namespace engine {

// A menu item that shows one of its sub-items at a time. Activation moves to the next
// sub-item (after the last comes the first) and then calls the handler, which reads the new
// selected index.
class MenuItemToggle : public MenuItem {
public:
    MenuItemToggle() = default;
    static MenuItemToggle* create(const std::vector<MenuItem*>& items, const Handler<Ref*>& handler = {});
    bool initWithItems(const std::vector<MenuItem*>& items, const Handler<Ref*>& handler);
    const char* typeName() const override { return "MenuItemToggle"; }

    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return m_subItems; }
    // An index past the last sub-item is ignored.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return m_selectedIndex; }
    MenuItem* selectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void showSelectedItem();

    std::vector<RefPtr<MenuItem>> m_subItems;
    unsigned m_selectedIndex = 0;
    MenuItem* m_shownItem = nullptr;  // the sub-item currently a child (owned through m_subItems)
};

}  // namespace engine
