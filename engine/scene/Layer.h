#pragma once

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace engine {

// A full-screen node that can take touches and the back and menu keys. It registers with the
// dispatchers while it is on the stage and its switches are on.
class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    Layer() = default;
    static Layer* create();
    bool init() override;
    const char* typeName() const override { return "Layer"; }

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

    // Registers this layer as a swallowing single-touch delegate at its priority; layers that
    // want other terms override it.
    virtual void registerWithTouchDispatcher();
    void unregisterFromTouchDispatcher();

    bool onTouchBegan(Touch* touch) override;

    void onEnter() override;
    void onExit() override;

private:
    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
    int m_touchPriority = 0;
};

}  // namespace engine
