/*
 * Draws a rectangle in one colour over the layer's content area. The colour passed in is split
 * into the node's colour and opacity, so later changes to either, and values cascaded from a
 * parent, show in the next draw.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

LayerColor* LayerColor::create() {
    return engine::create<LayerColor>(&LayerColor::init);
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return engine::create<LayerColor>(&LayerColor::initWithColor, color, width, height);
}

bool LayerColor::init() {
    Size size = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Called by its qualified name: a virtual init() would come back here through LayerColor::init
    // and never end.
    Layer::init();
    setColor(color.rgb());
    setOpacity(color.a);
    // Replaces the full window size that Layer::init has just set.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer) {
    Color3B color = getDisplayedColor();
    const Size& size = getContentSize();
    renderer.fillRect(Rect(0, 0, size.width, size.height),
                      Color4B(color.r, color.g, color.b, getDisplayedOpacity()));
}

}  // namespace engine
