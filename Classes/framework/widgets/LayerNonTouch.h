#pragma once

#include "engine/scene/LayerColor.h"

// A coloured layer that swallows the touches falling inside it, so that nothing underneath
// reacts while it is shown. It registers ahead of almost every other handler (priority -10000).
class LayerNonTouch : public engine::LayerColor {
public:
    static constexpr int kTouchPriority = -10000;

    static LayerNonTouch* create(const engine::Color4B& color);
    bool initWithColor(const engine::Color4B& color, float width, float height);
    const char* typeName() const override { return "LayerNonTouch"; }

    // Claims a touch while the layer is visible and the touch lies in the rectangle that starts
    // at the layer's position and has its size (the anchor point plays no part).
    bool onTouchBegan(engine::Touch* touch) override;
};
