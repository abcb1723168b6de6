#pragma once

#include "engine/scene/Layer.h"

// The touch blocker under the mini player bar: it claims, and swallows, every touch that begins
// below the bar's top edge, so that the content layers under the bar take none of them.
class PlayerMask : public engine::Layer {
public:
    static constexpr int kTouchPriority = -3;
    static constexpr float kBarTop = 180;  // in the parent's space
    static constexpr float kWidth = 640;
    static constexpr float kHeight = 185;

    static PlayerMask* create();
    const char* typeName() const override { return "PlayerMask"; }

    bool init() override;
    bool onTouchBegan(engine::Touch* touch) override;
};
