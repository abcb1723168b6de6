/*
 * Draws part of a texture as a node, cut to what lies inside the texture and optionally mirrored.
 * The file, texture and frame routes meet in initWithTexture with a rectangle, which runs init
 * before storing the texture and its region. A null texture, from a failed load or a missing
 * frame, makes that route return false. Later calls only swap the texture or rectangle, and draw
 * works out the placement afresh each time.
 */
#include "engine/ui/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"

namespace engine {
namespace {

Rect wholeTexture(const Texture2D& texture) {
    return Rect(Point(), texture.getContentSize());
}

}  // namespace

Sprite* Sprite::create() {
    return engine::create<Sprite>(&Sprite::init);
}

Sprite* Sprite::create(const std::string& fileName) {
    return engine::create<Sprite>([&](Sprite& sprite) { return sprite.initWithFile(fileName); });
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
    return engine::create<Sprite>([&](Sprite& sprite) { return sprite.initWithFile(fileName, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return engine::create<Sprite>([&](Sprite& sprite) { return sprite.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    return engine::create<Sprite>([&](Sprite& sprite) { return sprite.initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return engine::create<Sprite>([&](Sprite& sprite) { return sprite.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(frameName));
}

bool Sprite::init() {
    Node::init();
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& fileName) {
    return initWithTexture(TextureCache::getInstance()->addImage(fileName));
}

bool Sprite::initWithFile(const std::string& fileName, const Rect& rect) {
    return initWithTexture(TextureCache::getInstance()->addImage(fileName), rect);
}

// The null test has to come first, since wholeTexture dereferences the pointer.
bool Sprite::initWithTexture(Texture2D* texture) {
    return texture && initWithTexture(texture, wholeTexture(*texture));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture || !init()) {
        return false;
    }
    m_texture = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    return frame && initWithTexture(frame->getTexture(), frame->getRect());
}

void Sprite::setTexture(Texture2D* texture) {
    m_texture = texture;
}

void Sprite::setTextureRect(const Rect& rect) {
    m_textureRect = rect;
    setContentSize(rect.size);
}

// A null frame leaves the current picture and content size as they were.
void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (frame) {
        m_texture = frame->getTexture();
        setTextureRect(frame->getRect());
    }
}

// Compares texture and rectangle, not frame identity, so two frame objects over the same region
// both match.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_textureRect;
}

void Sprite::draw(Renderer& renderer) {
    if (!m_texture) {
        return;
    }
    Rect visible = m_textureRect.intersection(wholeTexture(*m_texture));
    if (visible.size.width <= 0 || visible.size.height <= 0) {
        return;
    }
    // Where the visible part sits in the node: the rectangle's top edge is the node's top.
    const Size& size = m_textureRect.size;
    float left = visible.origin.x - m_textureRect.origin.x;
    float top = visible.origin.y - m_textureRect.origin.y;
    // Texture y runs down and node y runs up, hence the subtraction. A rectangle at y -4, 10 high,
    // has 6 visible rows and top 4, so they land at 10 - 4 - 6 = 0, under a 4 point gap.
    Rect destination(left, size.height - top - visible.size.height, visible.size.width, visible.size.height);
    // Mirrors within the full rectangle, so an empty margin changes sides too: in a width of 20, a
    // part covering 0 to 10 moves to 10 to 20.
    if (m_flipX) {
        destination.origin.x = size.width - destination.getMaxX();
    }
    if (m_flipY) {
        destination.origin.y = size.height - destination.getMaxY();
    }
    Texture2D* texture = m_tint.forColor(m_texture.get(), getDisplayedColor());
    renderer.drawSurface(texture->surface(), visible, destination, getDisplayedOpacity(), m_flipX, m_flipY);
}

}  // namespace engine
