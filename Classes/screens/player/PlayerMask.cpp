/*
 * Claims touches by their height alone, at any x, while drawing nothing.
 */
#include "screens/player/PlayerMask.h"

#include "engine/input/Touch.h"

PlayerMask* PlayerMask::create() {
    auto* mask = new PlayerMask();
    if (!mask->init()) {
        delete mask;
        return nullptr;
    }
    mask->autorelease();
    return mask;
}

bool PlayerMask::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // The area it stands for; the mask itself draws nothing.
    engine::Layer* area = engine::Layer::create();
    area->setContentSize(engine::Size(kWidth, kHeight));
    area->setTouchPriority(kTouchPriority);
    addChild(area);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

bool PlayerMask::onTouchBegan(engine::Touch* touch) {
    const engine::Node* parent = getParent();
    // The edge is compared in the parent's space, so the mask's own position has no effect. A
    // touch at y 179 is claimed, one at exactly 180 is not.
    const engine::Point location =
        parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return location.y < kBarTop;
}
