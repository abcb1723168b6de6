#pragma once

#include "engine/scene/LayerColor.h"

// A coloured rectangle that clips everything drawn inside it (its own fill and its children)
// to its own box. Hidden, it draws nothing, children included.
class FScissorFrame : public engine::LayerColor {
public:
    static FScissorFrame* create(const engine::Color4B& color, float width, float height);
    const char* typeName() const override { return "FScissorFrame"; }

    // The node's box, in its own space: it follows the frame wherever it and its ancestors move.
    bool clippingRect(engine::Rect& rect) const override;
};
