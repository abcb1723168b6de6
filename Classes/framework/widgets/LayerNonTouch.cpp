/*
 * Builds a window-sized colour layer that listens for touches and claims those landing on it,
 * leaving the drawing to the engine's colour layer.
 */
#include "framework/widgets/LayerNonTouch.h"

#include "engine/scene/Director.h"

LayerNonTouch* LayerNonTouch::create(const engine::Color4B& color) {
    engine::Size size = engine::Director::getInstance()->getWinSize();
    return engine::create<LayerNonTouch>(&LayerNonTouch::initWithColor, color, size.width, size.height);
}

bool LayerNonTouch::initWithColor(const engine::Color4B& color, float width, float height) {
    if (!engine::LayerColor::initWithColor(color, width, height)) {
        return false;
    }
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

bool LayerNonTouch::onTouchBegan(engine::Touch* touch) {
    if (!isVisible()) {
        return false;
    }
    // A layer at (100, 50) of size 200 by 100 claims a touch at (150, 100) and refuses one at
    // (350, 100).
    engine::Rect area(getPosition(), getContentSize());
    return area.containsPoint(touch->getLocation());
}
