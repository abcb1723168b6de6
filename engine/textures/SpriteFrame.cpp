#include "engine/textures/SpriteFrame.h"

#include "engine/textures/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect) {
    return createWithTexture(TextureCache::getInstance()->addImage(fileName), rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* frame = new SpriteFrame();
    if (!frame->initWithTexture(texture, rect)) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        return false;
    }
    m_texture = texture;
    m_rect = rect;
    return true;
}

}  // namespace engine
