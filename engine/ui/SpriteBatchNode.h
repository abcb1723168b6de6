#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// Groups sprites of one texture; the children are drawn in the usual order and the batch
// itself draws nothing. The capacity is the number of sprites it expects to hold.
class SpriteBatchNode : public Node {
public:
    static constexpr unsigned kDefaultCapacity = 29;

    SpriteBatchNode() = default;
    static SpriteBatchNode* create(const std::string& fileName, unsigned capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = kDefaultCapacity);
    bool initWithFile(const std::string& fileName, unsigned capacity);  // false when unloadable
    bool initWithTexture(Texture2D* texture, unsigned capacity);
    const char* typeName() const override { return "SpriteBatchNode"; }

    Texture2D* getTexture() const { return m_texture.get(); }
    unsigned getCapacity() const { return m_capacity; }

private:
    RefPtr<Texture2D> m_texture;
    unsigned m_capacity = kDefaultCapacity;
};

}  // namespace engine
