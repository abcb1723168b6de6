#pragma once

#include <vector>

#include "engine/base/Handler.h"
#include "engine/scene/Layer.h"

namespace engine {

// What happened to a control; handlers are registered for any combination of these.
enum class ControlEvent : unsigned {
    TouchDown = 1u << 0,       // a touch began inside the control
    DragInside = 1u << 1,      // the touch moved while inside
    DragOutside = 1u << 2,     // the touch moved while outside
    DragEnter = 1u << 3,       // the touch came back inside
    DragExit = 1u << 4,        // the touch left the control
    TouchUpInside = 1u << 5,   // the touch ended inside: the control was pressed
    TouchUpOutside = 1u << 6,  // the touch ended outside
    TouchCancel = 1u << 7,
    ValueChanged = 1u << 8,
};
constexpr ControlEvent operator|(ControlEvent left, ControlEvent right) {
    return static_cast<ControlEvent>(static_cast<unsigned>(left) | static_cast<unsigned>(right));
}
constexpr bool containsEvent(ControlEvent events, ControlEvent event) {
    return (static_cast<unsigned>(events) & static_cast<unsigned>(event)) != 0;
}

// The look a control is in; a control in no other state is Normal.
enum class ControlState { Normal, Highlighted, Disabled, Selected };

// Base of buttons, sliders and edit boxes: a layer with enabled, selected and highlighted
// switches that sends control events to the handlers registered for them. A handler receives
// the control as sender and the single event that happened.
class Control : public Layer {
public:
    using ActionHandler = Handler<Ref*, ControlEvent>;

    Control() = default;
    bool init() override;
    const char* typeName() const override { return "Control"; }

    void addTargetWithActionForControlEvents(const ActionHandler& handler, ControlEvent events);
    template <class T>
    void addTargetWithActionForControlEvents(T* target, void (T::*action)(Ref*, ControlEvent),
                                             ControlEvent events) {
        addTargetWithActionForControlEvents(ActionHandler(target, action), events);
    }
    void removeTargetWithActionForControlEvents(const ActionHandler& handler, ControlEvent events);
    // Calls the handlers of each event in `events`, in the order of the event bits, each
    // event's handlers in registration order. Also how code presses a control.
    void sendActionsForControlEvents(ControlEvent events);

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    virtual void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    ControlState getState() const;

    // The touch lies in the control's box (in its parent's space).
    virtual bool isTouchInside(Touch* touch) const;
    // The control and its ancestors are visible and it is enabled: it may take a touch.
    bool canTakeTouches() const;

protected:
    // Brings the look up to date after a change of state.
    virtual void needsLayout() {}

private:
    struct Registration {
        ActionHandler handler;
        ControlEvent events;
    };
    std::vector<Registration> m_registrations;  // in registration order
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
};

}  // namespace engine
