/*
 * Makes a coloured layer whose clipping rectangle starts at its own origin and has its current
 * content size.
 */
#include "framework/widgets/FScissorFrame.h"

FScissorFrame* FScissorFrame::create(const engine::Color4B& color, float width, float height) {
    return engine::create<FScissorFrame>(&FScissorFrame::initWithColor, color, width, height);
}

bool FScissorFrame::clippingRect(engine::Rect& rect) const {
    rect = engine::Rect(engine::Point(), getContentSize());
    return true;
}
