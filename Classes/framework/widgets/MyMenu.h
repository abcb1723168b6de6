#pragma once

#include "engine/ui/Menu.h"

// A menu for buttons in lists that scroll under the finger: an item is activated only when the
// touch ends within the detect distance of where it began, so a drag scrolls the list instead.
// Unlike the engine's menu it takes touches whatever the visibility of the menu and its
// ancestors: hiding a container does not disable its buttons, hiding the items does.
class MyMenu : public engine::Menu {
public:
    static constexpr float kDefaultDetectDistance = 20.0f;

    static MyMenu* create();
    const char* typeName() const override { return "MyMenu"; }

    float getDetectDistance() const { return m_detectDistance; }
    void setDetectDistance(float distance) { m_detectDistance = distance; }

    // Off at creation: the touches an item claims still reach the handlers behind the menu.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return m_swallowTouches; }

    // The size of the smallest box holding every child's box (whole, non-negative); without
    // children the size is left as it is.
    const engine::Size& getContentSize();

    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

protected:
    // True when the touch is within the detect distance of where it came down.
    bool isNearTouchDown(const engine::Touch* touch) const;

    engine::Point m_touchDownLocation;

private:
    float m_detectDistance = kDefaultDetectDistance;
    bool m_swallowTouches = false;
};
