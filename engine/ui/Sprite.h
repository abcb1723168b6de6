#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TintedTexture.h"

namespace engine {

// Draws a rectangle of a texture. The texture rectangle is in points with its origin at the
// texture's top-left corner; the sprite's content size is the rectangle's size, and the part
// of the rectangle that lies outside the texture stays empty. Colour tints by multiplication;
// opacity and colour are the displayed ones, so they follow a cascading parent.
class Sprite : public Node {
public:
    Sprite() = default;
    static Sprite* create();                             // no texture, draws nothing
    static Sprite* create(const std::string& fileName);  // null when the file cannot be loaded
    static Sprite* create(const std::string& fileName, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);  // the whole texture
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);  // null when unknown

    bool init() override;
    bool initWithFile(const std::string& fileName);
    bool initWithFile(const std::string& fileName, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);
    const char* typeName() const override { return "Sprite"; }

    Texture2D* getTexture() const { return m_texture.get(); }
    // Switching the texture keeps the rectangle; pass the new rectangle with setTextureRect.
    void setTexture(Texture2D* texture);
    void setTextureRect(const Rect& rect);  // also sets the content size
    const Rect& getTextureRect() const { return m_textureRect; }
    void setDisplayFrame(SpriteFrame* frame);  // texture and rectangle of the frame
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    void draw(Renderer& renderer) override;

private:
    RefPtr<Texture2D> m_texture;
    Rect m_textureRect;
    bool m_flipX = false;
    bool m_flipY = false;
    TintedTexture m_tint;
};

}  // namespace engine
