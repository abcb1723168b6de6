#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TintedTexture.h"

namespace engine {

class SpriteBatchNode;

// A nine-patch picture: a texture region cut into a 3 x 3 grid by its cap insets. Stretching
// the node (content size or preferred size) keeps the four corners at their size, stretches
// the edges along one axis and the centre along both. The cap insets are the centre cell, in
// points relative to the region's top-left corner; an empty inset rectangle (zero width or
// height) means the default division of the region into thirds, rounded to whole pixels.
class Scale9Sprite : public Node {
public:
    Scale9Sprite() = default;
    static Scale9Sprite* create();  // no texture, draws nothing
    // Null when the file cannot be loaded. Without a rectangle the whole texture is used.
    static Scale9Sprite* create(const std::string& fileName);
    static Scale9Sprite* create(const std::string& fileName, const Rect& rect);
    static Scale9Sprite* create(const std::string& fileName, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithBatchNode(SpriteBatchNode* batch, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName,
                                                   const Rect& capInsets = Rect());

    bool init() override;
    bool initWithFile(const std::string& fileName, const Rect& rect, const Rect& capInsets);
    // A zero-sized rect means the whole texture.
    bool initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets);
    bool initWithBatchNode(SpriteBatchNode* batch, const Rect& rect, const Rect& capInsets);
    const char* typeName() const override { return "Scale9Sprite"; }

    // A new nine-patch of the same region with other insets (for the states of a button).
    Scale9Sprite* resizableSpriteWithCapInsets(const Rect& capInsets) const;

    Texture2D* getTexture() const { return m_texture.get(); }
    const Rect& getTextureRect() const { return m_textureRect; }
    const Size& getOriginalSize() const { return m_textureRect.size; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return m_capInsets; }  // as given; may be empty
    Rect getEffectiveCapInsets() const;                       // the centre cell actually used

    // The size to stretch to; sets the content size.
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return m_preferredSize; }
    void setContentSize(const Size& size) override;

    void draw(Renderer& renderer) override;

private:
    RefPtr<Texture2D> m_texture;
    Rect m_textureRect;
    Rect m_capInsets;
    Size m_preferredSize;
    TintedTexture m_tint;
};

}  // namespace engine
