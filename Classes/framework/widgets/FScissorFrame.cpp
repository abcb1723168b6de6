#include "framework/widgets/FScissorFrame.h"

FScissorFrame* FScissorFrame::create(const engine::Color4B& color, float width, float height) {
    auto* frame = new FScissorFrame();
    if (!frame->initWithColor(color, width, height)) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

bool FScissorFrame::clippingRect(engine::Rect& rect) const {
    rect = engine::Rect(engine::Point(), getContentSize());
    return true;
}
