/*
 * Pairs a rectangle with a texture, given directly or loaded by file name through the shared
 * texture cache; both factories end in one init, which refuses a null texture and stores the
 * rectangle unchecked.
 */
#include "engine/textures/SpriteFrame.h"

#include "engine/textures/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& fileName, const Rect& rect) {
    return createWithTexture(TextureCache::getInstance()->addImage(fileName), rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return engine::create<SpriteFrame>(&SpriteFrame::initWithTexture, texture, rect);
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
