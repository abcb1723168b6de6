#pragma once

#include "engine/base/RefPtr.h"
#include "framework/widgets/MyMenu.h"

// A radio group on MyMenu's touch rules: the last item tapped stays shown selected (it is
// "switched on") and is activated on every tap, also when it already was switched on.
class MenuSwitch : public MyMenu {
public:
    static MenuSwitch* create();
    const char* typeName() const override { return "MenuSwitch"; }

    engine::MenuItem* getSwitchedOnItem() const { return m_switchedOnItem.get(); }

    // An item added while it is shown selected becomes the switched-on item.
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int zOrder) override;
    void addChild(engine::Node* child, int zOrder, int tag) override;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onExit() override;

private:
    // Ends a touch that switched nothing: the touched item goes back to how its switch shows.
    void restoreTouchedItem();

    engine::RefPtr<engine::MenuItem> m_switchedOnItem;
};
