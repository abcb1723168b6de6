#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/textures/Texture2D.h"

namespace engine {

// A rectangle of a texture, in points with the origin at the texture's top-left corner.
class SpriteFrame : public Ref {
public:
    SpriteFrame() = default;
    static SpriteFrame* create(const std::string& fileName, const Rect& rect);  // null when unloadable
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    Size getOriginalSize() const { return m_rect.size; }

private:
    RefPtr<Texture2D> m_texture;
    Rect m_rect;
};

}  // namespace engine
