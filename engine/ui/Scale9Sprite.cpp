/*
 * Draws a texture region as a grid of three by three cells, so that the corners keep their size
 * while the edges and the centre stretch. The ways of creating a sprite from a picture lead to
 * initWithTexture, which stores the texture, region and insets and takes the region's size. draw()
 * works the grid out afresh each time from getEffectiveCapInsets and stretch, so the setters have
 * nothing to recompute.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/SpriteBatchNode.h"

namespace engine {
namespace {

// The three lengths of one axis: the caps keep their length while the middle takes the rest;
// when the target is shorter than both caps, the caps share it in proportion.
struct AxisCut {
    float first, middle, last;
};

// With caps of 10 and 10, a target of 50 gives 10, 30, 10, and a target of 10 gives a factor of
// 0.5 and so 5, 0, 5. The source's middle length plays no part.
AxisCut stretch(const AxisCut& source, float target) {
    float caps = source.first + source.last;
    if (target >= caps) {
        return {source.first, target - caps, source.last};
    }
    // Caps of zero get here only with a negative target; the check then avoids a division by zero.
    float factor = caps > 0 ? target / caps : 0;
    return {source.first * factor, 0, source.last * factor};
}

}  // namespace

Scale9Sprite* Scale9Sprite::create() {
    return engine::create<Scale9Sprite>(&Scale9Sprite::init);
}

Scale9Sprite* Scale9Sprite::create(const std::string& fileName) {
    // The first empty rectangle selects the whole texture, the second asks for caps of a third
    // each.
    return create(fileName, Rect(), Rect());
}

Scale9Sprite* Scale9Sprite::create(const std::string& fileName, const Rect& rect) {
    return create(fileName, rect, Rect());
}

Scale9Sprite* Scale9Sprite::create(const std::string& fileName, const Rect& rect, const Rect& capInsets) {
    return engine::create<Scale9Sprite>(
        [&](Scale9Sprite& sprite) { return sprite.initWithFile(fileName, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    return engine::create<Scale9Sprite>(
        [&](Scale9Sprite& sprite) { return sprite.initWithTexture(texture, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithBatchNode(SpriteBatchNode* batch, const Rect& rect,
                                                const Rect& capInsets) {
    return engine::create<Scale9Sprite>(
        [&](Scale9Sprite& sprite) { return sprite.initWithBatchNode(batch, rect, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return frame ? createWithTexture(frame->getTexture(), frame->getRect(), capInsets) : nullptr;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(frameName), capInsets);
}

bool Scale9Sprite::init() {
    Node::init();
    setAnchorPoint(Point(0.5f, 0.5f));
    return true;
}

bool Scale9Sprite::initWithFile(const std::string& fileName, const Rect& rect, const Rect& capInsets) {
    return initWithTexture(TextureCache::getInstance()->addImage(fileName), rect, capInsets);
}

bool Scale9Sprite::initWithTexture(Texture2D* texture, const Rect& rect, const Rect& capInsets) {
    // init() is called here, so each path that ends in this method also gets the middle anchor.
    if (!texture || !init()) {
        return false;
    }
    m_texture = texture;
    // A region lacking a positive width or height stands for the whole texture, and its origin is
    // then ignored.
    bool wholeTexture = rect.size.width <= 0 || rect.size.height <= 0;
    m_textureRect = wholeTexture ? Rect(Point(), texture->getContentSize()) : rect;
    m_capInsets = capInsets;
    setPreferredSize(m_textureRect.size);
    return true;
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batch, const Rect& rect, const Rect& capInsets) {
    return batch && initWithTexture(batch->getTexture(), rect, capInsets);
}

// The new sprite shares the texture and region but starts at the region's size, not at the size
// this one has been given.
Scale9Sprite* Scale9Sprite::resizableSpriteWithCapInsets(const Rect& capInsets) const {
    return createWithTexture(m_texture.get(), m_textureRect, capInsets);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    m_capInsets = capInsets;
}

Rect Scale9Sprite::getEffectiveCapInsets() const {
    const Size& original = getOriginalSize();
    if (m_capInsets.size.width <= 0 || m_capInsets.size.height <= 0) {
        // Whole pixels, so that no cell samples across a cut.
        float third = std::round(original.width / 3);
        float thirdHeight = std::round(original.height / 3);
        return Rect(third, thirdHeight, third, thirdHeight);
    }
    // Insets reaching past the region are cut back to it.
    float left = std::clamp(m_capInsets.origin.x, 0.0f, original.width);
    float top = std::clamp(m_capInsets.origin.y, 0.0f, original.height);
    return Rect(left, top, std::min(m_capInsets.size.width, original.width - left),
                std::min(m_capInsets.size.height, original.height - top));
}

void Scale9Sprite::setPreferredSize(const Size& size) {
    setContentSize(size);
}

// Both size setters end here, which keeps the preferred size and the node's content size equal.
void Scale9Sprite::setContentSize(const Size& size) {
    m_preferredSize = size;
    Node::setContentSize(size);
}

void Scale9Sprite::draw(Renderer& renderer) {
    if (!m_texture) {
        return;
    }
    const Size& original = getOriginalSize();
    const Size& size = getContentSize();
    Rect centre = getEffectiveCapInsets();
    // The centre rectangle cuts each axis in three: what lies before it, the centre itself, and
    // what remains up to the region's far edge.
    AxisCut sourceColumns{centre.origin.x, centre.size.width, original.width - centre.getMaxX()};
    AxisCut sourceRows{centre.origin.y, centre.size.height, original.height - centre.getMaxY()};  // top down
    AxisCut columns = stretch(sourceColumns, size.width);
    AxisCut rows = stretch(sourceRows, size.height);

    // The source rectangles below are measured on the untinted texture and applied unchanged to
    // the one returned here.
    Texture2D* texture = m_tint.forColor(m_texture.get(), getDisplayedColor());
    uint8_t opacity = getDisplayedOpacity();
    const float sourceWidths[] = {sourceColumns.first, sourceColumns.middle, sourceColumns.last};
    const float sourceHeights[] = {sourceRows.first, sourceRows.middle, sourceRows.last};
    const float widths[] = {columns.first, columns.middle, columns.last};
    const float heights[] = {rows.first, rows.middle, rows.last};
    float sourceY = m_textureRect.origin.y;
    float top = size.height;  // the node's y axis runs upwards, the picture's rows downwards
    for (int row = 0; row < 3; ++row) {
        float sourceX = m_textureRect.origin.x;
        float left = 0;
        for (int column = 0; column < 3; ++column) {
            // Source and target advance separately, by their own cell sizes. The target rectangle
            // starts at the cell's lower edge: with a height of 50 and rows of 10, 30 and 10, the
            // lower edges are 40, 10 and 0, while sourceY grows from the region's top.
            renderer.drawSurface(texture->surface(),
                                 Rect(sourceX, sourceY, sourceWidths[column], sourceHeights[row]),
                                 Rect(left, top - heights[row], widths[column], heights[row]), opacity);
            sourceX += sourceWidths[column];
            left += widths[column];
        }
        sourceY += sourceHeights[row];
        top -= heights[row];
    }
}

}  // namespace engine
