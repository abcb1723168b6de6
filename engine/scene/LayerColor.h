#pragma once

#include "engine/scene/Layer.h"

namespace engine {

// A layer filled with one colour; its alpha is the node's opacity.
class LayerColor : public Layer {
public:
    LayerColor() = default;
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
    const char* typeName() const override { return "LayerColor"; }

    void draw(Renderer& renderer) override;
};

}  // namespace engine
