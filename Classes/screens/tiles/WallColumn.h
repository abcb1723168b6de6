#pragma once

#include "engine/scene/Layer.h"

// One of the three columns of a tile wall, 202 wide. reset(n) empties it and makes it as high
// as a wall of n tiles needs (every column of a wall the same height); addChild() stacks tiles
// from the top, each column in its own rhythm.
class WallColumn : public engine::Layer {
public:
    static constexpr float kWidth = 202;

    bool initWithCount(int tileCount);
    virtual void reset(int tileCount);
    float rowHeight() const;  // u: 310 scaled by sy

    // The height of a wall of n tiles: blocks of three rows per ten tiles, with the rest.
    static float wallHeight(int tileCount, float rowHeight);

    using engine::Layer::addChild;
    void addChild(engine::Node* tile) override;

protected:
    // Position of the column's next tile; `index` counts the tiles already in it.
    virtual void placeTile(engine::Node* tile, int index) = 0;

    int m_tileCount = 0;  // tiles added since the last reset
};

class LeftView : public WallColumn {
protected:
    void placeTile(engine::Node* tile, int index) override;
};

class MiddleView : public WallColumn {
public:
    void reset(int tileCount) override;

protected:
    void placeTile(engine::Node* tile, int index) override;

private:
    float m_filledHeight = 0;  // s: how far down the column the tiles reach
};

class RightView : public WallColumn {
protected:
    void placeTile(engine::Node* tile, int index) override;
};
