#include "framework/widgets/LayerLoading.h"

#include "engine/scene/Director.h"
#include "engine/scheduler/Actions.h"

namespace {

// Turns its target by `degrees` over its duration, adding each step's share to the rotation the
// target has at that moment (the engine's rotation actions set the angle from where they began,
// so two of them would not add up).
class SpinBy : public engine::ActionInterval {
public:
    static SpinBy* create(float duration, float degrees) {
        auto* action = new SpinBy(duration, degrees);
        action->autorelease();
        return action;
    }

    void startWithTarget(engine::Node* target) override {
        engine::ActionInterval::startWithTarget(target);
        m_progress = 0;
    }

    void update(float t) override {
        if (m_target) {
            m_target->setRotation(m_target->getRotation() + m_degrees * (t - m_progress));
        }
        m_progress = t;
    }

private:
    SpinBy(float duration, float degrees) : engine::ActionInterval(duration), m_degrees(degrees) {}

    float m_degrees;
    float m_progress = 0;  // the part of the turn already applied
};

}  // namespace

LayerLoading* LayerLoading::create(const engine::Color4B& color) {
    engine::Size size = engine::Director::getInstance()->getWinSize();
    auto* layer = new LayerLoading();
    if (!layer->initWithColor(color, size.width, size.height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void LayerLoading::setImgLoading(const std::string& path, float cycleDuration) {
    engine::Scale9Sprite* sprite = engine::Scale9Sprite::create(path);
    if (sprite) {
        setImgLoading(sprite, cycleDuration);
    }
}

void LayerLoading::setImgLoading(engine::Scale9Sprite* sprite, float cycleDuration) {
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
    m_imgLoading->runAction(engine::RepeatForever::create(SpinBy::create(seconds, 360)));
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
    m_imgLoading->setPosition((layer.width - image.width) / 2 + image.width * anchor.x,
                              (layer.height - image.height) / 2 + image.height * anchor.y);
}
