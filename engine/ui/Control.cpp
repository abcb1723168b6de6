/*
 * Keeps the state of a control and calls the handlers registered for its events. Events are bits
 * of a mask: each registration stores one, and sending walks the bits and calls the handlers whose
 * mask contains the current bit. The state setters store their value before calling needsLayout,
 * so an override sees the new state through getState.
 */
#include "engine/ui/Control.h"

#include <algorithm>

#include "engine/ui/NodeVisibility.h"

namespace engine {
namespace {

// Must cover the highest bit in ControlEvent, now 8; bits beyond it are never sent.
constexpr unsigned kEventCount = 9;

}  // namespace

bool Control::init() {
    Layer::init();
    // Controls are placed by their anchor point, like sprites.
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    setTouchEnabled(true);
    return true;
}

// Registrations are not merged: a handler added twice for an event is called twice.
void Control::addTargetWithActionForControlEvents(const ActionHandler& handler, ControlEvent events) {
    if (handler) {
        m_registrations.push_back({handler, events});
    }
}

void Control::removeTargetWithActionForControlEvents(const ActionHandler& handler, ControlEvent events) {
    for (auto& registration : m_registrations) {
        if (registration.handler.key() == handler.key()) {
            // Clears only the given bits: a handler for TouchDown and TouchUpInside (1 + 32) that
            // loses TouchDown keeps 32. Registrations left with no bits are erased below.
            registration.events = static_cast<ControlEvent>(static_cast<unsigned>(registration.events) &
                                                            ~static_cast<unsigned>(events));
        }
    }
    m_registrations.erase(
        std::remove_if(m_registrations.begin(), m_registrations.end(),
                       [](const Registration& r) { return static_cast<unsigned>(r.events) == 0; }),
        m_registrations.end());
}

void Control::sendActionsForControlEvents(ControlEvent events) {
    // A handler may release the last other reference to this control while the loop still needs
    // it.
    RefPtr<Control> keepAlive(this);
    for (unsigned bit = 0; bit < kEventCount; ++bit) {
        auto event = static_cast<ControlEvent>(1u << bit);
        if (!containsEvent(events, event)) {
            continue;
        }
        // A handler may register or remove handlers: call the ones registered now.
        std::vector<Registration> registrations = m_registrations;
        // A handler removed during this event is still called for it; changes take effect from the
        // next event bit, which takes a new copy.
        for (const auto& registration : registrations) {
            if (containsEvent(registration.events, event)) {
                registration.handler(this, event);
            }
        }
    }
}

void Control::setEnabled(bool enabled) {
    m_enabled = enabled;
    needsLayout();
}

void Control::setSelected(bool selected) {
    m_selected = selected;
    needsLayout();
}

void Control::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    needsLayout();
}

// The order of the tests sets the priority: disabled hides highlighted, which hides selected.
ControlState Control::getState() const {
    if (!m_enabled) {
        return ControlState::Disabled;
    }
    if (m_highlighted) {
        return ControlState::Highlighted;
    }
    if (m_selected) {
        return ControlState::Selected;
    }
    return ControlState::Normal;
}

bool Control::isTouchInside(Touch* touch) const {
    Point location =
        getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return boundingBox().containsPoint(location);
}

bool Control::canTakeTouches() const {
    return m_enabled && isVisibleWithAncestors(this);
}

}  // namespace engine
