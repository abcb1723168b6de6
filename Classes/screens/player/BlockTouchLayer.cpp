/*
 * Puts a cover over the full player's content area that claims touches starting inside its
 * rectangle while m_swallow is set, and records in FullPlayerShared::touchPermission whether the
 * content buttons may act.
 */
#include "screens/player/BlockTouchLayer.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "screens/player/FullPlayerShared.h"

namespace {

// The full player's content area, from beside the function menu's edge up to the player's times.
constexpr float kBlockX = 67;
constexpr float kBlockY = 188;
constexpr float kBlockHeight = 570;

}  // namespace

BlockTouchLayer* BlockTouchLayer::create() {
    return engine::create<BlockTouchLayer>(&BlockTouchLayer::init);
}

bool BlockTouchLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    m_blockRect = engine::Rect(kBlockX, kBlockY, getContentSize().width, kBlockHeight);
    return true;
}

// Priority -2 is asked before the layers and menus at 0, so the permission is already up to date
// when their buttons check it.
void BlockTouchLayer::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool BlockTouchLayer::onTouchBegan(engine::Touch* touch) {
    const engine::Point local = convertToNodeSpace(touch->getLocation());
    const bool blocked = m_swallow && m_blockRect.containsPoint(local);
    FullPlayerShared::touchPermission = !blocked;
    return blocked;
}
