/*
 * Ties a layer's time on the stage to the touch and keypad dispatchers. The setters store their
 * value at any time but reach a dispatcher only while the layer is running. Off the stage, the
 * stored switches wait for onEnter to register the layer, and onExit takes it out again.
 */
#include "engine/scene/Layer.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

TouchDispatcher& touchDispatcher() {
    return *Director::getInstance()->getTouchDispatcher();
}
KeypadDispatcher& keypadDispatcher() {
    return *Director::getInstance()->getKeypadDispatcher();
}

}  // namespace

Layer* Layer::create() {
    return engine::create<Layer>(&Layer::init);
}

bool Layer::init() {
    // The position then means the lower-left corner, while the centred anchor still serves as the
    // pivot for scale and rotation.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled) {
        return;
    }
    m_touchEnabled = enabled;
    if (isRunning()) {
        if (enabled) {
            registerWithTouchDispatcher();
        } else {
            unregisterFromTouchDispatcher();
        }
    }
}

void Layer::setTouchPriority(int priority) {
    if (m_touchPriority == priority) {
        return;
    }
    m_touchPriority = priority;
    if (m_touchEnabled && isRunning()) {
        // The dispatcher is given the priority only on registration, so a new value needs a fresh
        // one.
        unregisterFromTouchDispatcher();
        registerWithTouchDispatcher();
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_keypadEnabled == enabled) {
        return;
    }
    m_keypadEnabled = enabled;
    if (isRunning()) {
        if (enabled) {
            keypadDispatcher().addDelegate(this);
        } else {
            keypadDispatcher().removeDelegate(this);
        }
    }
}

void Layer::registerWithTouchDispatcher() {
    touchDispatcher().addTargetedDelegate(this, m_touchPriority, true);
}

void Layer::unregisterFromTouchDispatcher() {
    touchDispatcher().removeDelegate(this);
}

bool Layer::onTouchBegan(Touch*) {
    return false;
}

void Layer::onEnter() {
    // Node::onEnter enters the children, so this layer registers for touches before them but for
    // keys after them.
    if (m_touchEnabled) {
        registerWithTouchDispatcher();
    }
    Node::onEnter();
    if (m_keypadEnabled) {
        keypadDispatcher().addDelegate(this);
    }
}

void Layer::onExit() {
    if (m_touchEnabled) {
        unregisterFromTouchDispatcher();
    }
    if (m_keypadEnabled) {
        keypadDispatcher().removeDelegate(this);
    }
    Node::onExit();
}

}  // namespace engine
