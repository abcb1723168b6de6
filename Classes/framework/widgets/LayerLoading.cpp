/*
 * Puts one turning image in the middle of a layer as large as the window. The path overload wraps
 * the file in a sprite and passes it to the sprite overload, which swaps the child, centres it and
 * starts the turn; a later resize centres it again.
 */
#include "framework/widgets/LayerLoading.h"

#include "engine/scene/Director.h"
#include "engine/scheduler/Actions.h"

LayerLoading* LayerLoading::create(const engine::Color4B& color) {
    engine::Size size = engine::Director::getInstance()->getWinSize();
    return engine::create<LayerLoading>(&LayerLoading::initWithColor, color, size.width, size.height);
}

void LayerLoading::setImgLoading(const std::string& path, float cycleDuration) {
    engine::Scale9Sprite* sprite = engine::Scale9Sprite::create(path);
    if (sprite) {
        setImgLoading(sprite, cycleDuration);
    }
}

void LayerLoading::setImgLoading(engine::Scale9Sprite* sprite, float cycleDuration) {
    // The sprite already shown is left alone, so passing it again does not apply the new duration
    // either.
    if (!sprite || sprite == m_imgLoading.get()) {
        return;
    }
    if (m_imgLoading) {
        m_imgLoading->removeFromParentAndCleanup(true);
    }
    m_imgLoading = sprite;
    addChild(sprite);
    centreImgLoading();
    setCycleDuration(cycleDuration);
}

void LayerLoading::setCycleDuration(float seconds) {
    if (!m_imgLoading || seconds <= 0) {
        return;
    }
    m_imgLoading->runAction(engine::RepeatForever::create(engine::RotateBy::create(seconds, 360)));
}

void LayerLoading::setContentSize(const engine::Size& size) {
    LayerNonTouch::setContentSize(size);
    centreImgLoading();
}

void LayerLoading::centreImgLoading() {
    if (!m_imgLoading) {
        return;
    }
    const engine::Size& layer = getContentSize();
    const engine::Size& image = m_imgLoading->getContentSize();
    const engine::Point& anchor = m_imgLoading->getAnchorPoint();
    // The position is where the anchor goes, so the anchor's share is added to the left edge: an
    // image 100 wide in a layer of 800 with anchor 0.5 gives 350 + 50 = 400.
    m_imgLoading->setPosition((layer.width - image.width) / 2 + image.width * anchor.x,
                              (layer.height - image.height) / 2 + image.height * anchor.y);
}
