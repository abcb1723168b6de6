/*
 * Stacks tiles down a column from its top edge. reset fixes the height from the whole wall's tile
 * count and addChild then has the subclass's placeTile position each tile, so reset must come
 * first: positions are measured down from that height.
 */
#include "screens/tiles/WallColumn.h"

#include "screens/tiles/TileStyle.h"

bool WallColumn::initWithCount(int tileCount) {
    if (!Layer::init()) {
        return false;
    }
    reset(tileCount);
    return true;
}

float WallColumn::rowHeight() const {
    return 310 * TileStyle::adjust().y;
}

// Rows by count: 2 tiles give 3 + 2 = 5, 12 also give 5, and 13 round up to two blocks, 6.
float WallColumn::wallHeight(int tileCount, float rowHeight) {
    const int rest = tileCount % 10;
    const int blocks = tileCount / 10;
    if (rest >= 3) {
        return (blocks + 1) * 3 * rowHeight;
    }
    const int fullBlocks = blocks > 0 ? blocks : (rest > 0 ? 1 : 0);
    return fullBlocks * 3 * rowHeight + rest * rowHeight;
}

void WallColumn::reset(int tileCount) {
    removeAllChildren();
    m_tileCount = 0;
    setContentSize(engine::Size(kWidth, wallHeight(tileCount, rowHeight())));
}

void WallColumn::addChild(engine::Node* tile) {
    // Tiles are layers, which place their corner unless told to follow their anchor point.
    tile->ignoreAnchorPointForPosition(false);
    // Placed before counting, so the first tile gets index 0.
    placeTile(tile, m_tileCount);
    ++m_tileCount;
    Layer::addChild(tile);
}

void LeftView::placeTile(engine::Node* tile, int index) {
    tile->setAnchorPoint(engine::Point(0, 1));
    tile->setPosition(20, getContentSize().height - index * rowHeight());
}

void RightView::placeTile(engine::Node* tile, int index) {
    tile->setAnchorPoint(engine::Point(0, 1));
    tile->setPosition(0, getContentSize().height - index * rowHeight());
}

void MiddleView::reset(int tileCount) {
    WallColumn::reset(tileCount);
    m_filledHeight = 0;
}

void MiddleView::placeTile(engine::Node* tile, int index) {
    tile->setAnchorPoint(engine::Point(1, 1));
    tile->setPosition(kWidth, getContentSize().height - m_filledHeight);
    // Every fourth tile takes a full row: at sy 1 four tiles fill 3 * 206 + 310 = 928, close to
    // three rows of 930.
    m_filledHeight += index % 4 == 3 ? rowHeight() : 206 * TileStyle::adjust().y;
}
