#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

namespace engine {

// Touch priority of menus: ahead of ordinary layers (0) so that buttons over a layer win.
constexpr int kMenuHandlerPriority = -128;

// A layer of menu items. A touch that begins on an item selects it; while the finger moves the
// selection follows it from item to item; when the touch ends the selected item is activated.
// The menu takes no touches while it or any of its ancestors is hidden, or while it is
// disabled. It registers at its touch priority and swallows the touches it claims.
// Subclasses with other touch rules override the handlers and use itemForTouch() and the
// tracking state.
class Menu : public Layer {
public:
    enum class State { Waiting, TrackingTouch };

    Menu() = default;
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init() override;
    bool initWithItems(const std::vector<MenuItem*>& items);
    const char* typeName() const override { return "Menu"; }

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Places the items in one column (or row) centred on the menu's origin, in child order,
    // with `padding` points between neighbours.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

    State getState() const { return m_state; }
    MenuItem* getSelectedItem() const { return m_selectedItem.get(); }

protected:
    // The visible, enabled item under the touch (the top-most when items overlap), or null.
    MenuItem* itemForTouch(Touch* touch) const;
    // Marks `item` as the selected item, unselecting the previous one; null clears it.
    void setSelectedItem(MenuItem* item);

    State m_state = State::Waiting;
    RefPtr<MenuItem> m_selectedItem;  // shown selected while a touch is tracked

private:
    bool m_enabled = true;
};

}  // namespace engine
