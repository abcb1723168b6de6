#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

// The full player's touch cover over its content area: while it swallows, a touch that begins
// on the content area goes no further, and FullPlayerShared::touchPermission tells the content
// views to ignore their button presses. It writes that permission on every touch.
class BlockTouchLayer : public engine::Layer {
public:
    static constexpr int kTouchPriority = -2;

    static BlockTouchLayer* create();
    const char* typeName() const override { return "BlockTouchLayer"; }

    bool getSwallow() const { return m_swallow; }
    void setSwallow(bool swallow) { m_swallow = swallow; }
    // The covered rectangle in the layer's space.
    const engine::Rect& blockRect() const { return m_blockRect; }

    bool init() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;

private:
    bool m_swallow = false;
    engine::Rect m_blockRect;  // fixed when the layer is made
};
