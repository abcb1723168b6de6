/*
 * Sets up a node that holds one texture and a capacity, with the texture either loaded through the
 * shared cache or handed in. Both routes end in initWithTexture, where a failed load arrives as a
 * null texture.
 */
#include "engine/ui/SpriteBatchNode.h"

#include "engine/textures/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& fileName, unsigned capacity) {
    return engine::create<SpriteBatchNode>(
        [&](SpriteBatchNode& batch) { return batch.initWithFile(fileName, capacity); });
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    return engine::create<SpriteBatchNode>(
        [&](SpriteBatchNode& batch) { return batch.initWithTexture(texture, capacity); });
}

bool SpriteBatchNode::initWithFile(const std::string& fileName, unsigned capacity) {
    return initWithTexture(TextureCache::getInstance()->addImage(fileName), capacity);
}

// Nothing is stored unless the texture exists and init succeeds; the capacity is kept as given,
// zero included.
bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned capacity) {
    if (!texture || !init()) {
        return false;
    }
    m_texture = texture;
    m_capacity = capacity;
    return true;
}

}  // namespace engine
