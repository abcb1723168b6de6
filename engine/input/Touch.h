#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger (or the mouse) on the screen, in design coordinates.
class Touch : public Ref {
public:
    Touch(int id, const Point& location)
        : m_id(id), m_start(location), m_previous(location), m_location(location) {}

    int getId() const { return m_id; }
    const Point& getLocation() const { return m_location; }
    const Point& getPreviousLocation() const { return m_previous; }
    const Point& getStartLocation() const { return m_start; }
    Point getDelta() const { return m_location - m_previous; }

    void moveTo(const Point& location) {
        m_previous = m_location;
        m_location = location;
    }

private:
    int m_id;
    Point m_start;
    Point m_previous;
    Point m_location;
};

// Something that takes single touches from the dispatcher. Answering true from onTouchBegan
// claims the touch: the delegate then receives its moves and its end or cancellation.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}
};

// Receives the back and menu keys.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace engine
