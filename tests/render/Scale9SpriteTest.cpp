/*
 * Checks how Scale9Sprite cuts a picture into nine cells and stretches them to a preferred size.
 * The picture gives each cell its own colour, so a pixel read from the frame tells which cell was
 * drawn there. Most tests build a sprite, draw it at (100, 100) and compare sample points with
 * expected cells; others check the cuts themselves and the creation calls that must fail.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/SpriteBatchNode.h"

namespace {

using engine::Color4B;
using engine::Point;
using engine::Rect;
using engine::RefPtr;
using engine::Scale9Sprite;
using engine::Size;
using engine::Texture2D;
using rendertest::colorNear;
using rendertest::pixelAtDesign;

// A 30 x 30 picture of nine 10 x 10 cells, each its own colour: cell (column, row), rows from the top.
Color4B cellColor(int column, int row) {
    // Columns 0, 1 and 2 give red values of 40, 140 and 240, and rows do the same for green. The
    // steps are far wider than the tolerance of colorNear, so cells cannot be confused.
    return Color4B(static_cast<uint8_t>(40 + 100 * column), static_cast<uint8_t>(40 + 100 * row), 200, 255);
}

class Scale9SpriteTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        m_texture = Texture2D::createWithSurface(
            testsupport::paintedSurface(30, 30, [](int x, int y) { return cellColor(x / 10, y / 10); }));
    }

    // Draws the nine-patch stretched to 90 x 60 with its lower-left corner at (100, 100).
    void renderStretched(Scale9Sprite* sprite) {
        // The anchor at the corner makes the sprite span x 100..190 and y 100..160, which the
        // sample points below depend on.
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(100, 100);
        sprite->setPreferredSize(Size(90, 60));
        render(sprite);
    }

    RefPtr<Texture2D> m_texture;
};

struct CellCase {
    const char* name;
    Point design;
    // The row counts from the top of the picture, while the design point has y up, so row 0 goes
    // with the high y values.
    int column, row;
};

void expectCells(const engine::Renderer& renderer, std::initializer_list<CellCase> cases) {
    for (const CellCase& cell : cases) {
        // A failure does not stop the loop, so one run reports every wrong cell by name.
        EXPECT_TRUE(colorNear(pixelAtDesign(renderer, cell.design.x, cell.design.y),
                              cellColor(cell.column, cell.row)))
            << cell.name;
    }
}

TEST_F(Scale9SpriteTest, DefaultDivisionIntoThirds) {
    // Empty rectangles stand for the whole texture and the default cuts.
    RefPtr<Scale9Sprite> sprite = Scale9Sprite::createWithTexture(m_texture, Rect(), Rect());
    EXPECT_EQ(sprite->getOriginalSize(), Size(30, 30));
    EXPECT_EQ(sprite->getEffectiveCapInsets(), Rect(10, 10, 10, 10));
    renderStretched(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(90, 60));
    EXPECT_EQ(sprite->getPreferredSize(), Size(90, 60));
    // Corners keep 10 x 10; the middle spans x 110..180 and y 110..150.
    expectCells(m_renderer, {{"top-left corner", {102, 158}, 0, 0},
                             {"top edge, stretched", {112, 158}, 1, 0},
                             {"top edge, far end", {178, 158}, 1, 0},
                             {"top-right corner", {188, 158}, 2, 0},
                             {"left edge", {102, 130}, 0, 1},
                             {"centre", {145, 130}, 1, 1},
                             {"centre near its corner", {112, 112}, 1, 1},
                             {"right edge", {188, 130}, 2, 1},
                             {"bottom-left corner", {102, 102}, 0, 2},
                             {"bottom edge", {145, 102}, 1, 2},
                             {"bottom-right corner", {188, 102}, 2, 2}});
    // The sprite ends at x 190, so 191 is just outside.
    EXPECT_TRUE(colorNear(pixelAtDesign(m_renderer, 191, 130), rendertest::kBlack))
        << "nothing past the size";
}

TEST_F(Scale9SpriteTest, DefaultCutsFallOnWholePixels) {
    RefPtr<Texture2D> odd = Texture2D::createWithSurface(
        testsupport::paintedSurface(31, 32, [](int, int) { return rendertest::kWhite; }));
    RefPtr<Scale9Sprite> sprite = Scale9Sprite::createWithTexture(odd, Rect(), Rect());
    // A third of 31 is 10.33 and becomes 10, and a third of 32 is 10.67 and becomes 11. The far
    // caps take what remains: 31 - 20 = 11 on the right and 32 - 22 = 10 at the bottom.
    EXPECT_EQ(sprite->getEffectiveCapInsets(), Rect(10, 11, 10, 11));
    sprite->setCapInsets(Rect(25, 2, 20, 5));
    // The width is limited to 31 - 25 = 6, while the height fits, as 2 + 5 is below 32.
    EXPECT_EQ(sprite->getEffectiveCapInsets(), Rect(25, 2, 6, 5)) << "cut back to the region";
}

TEST_F(Scale9SpriteTest, ExplicitInsetsMoveTheCuts) {
    // Caps of 5 points: the centre cell is x 5..25, y 5..25 of the picture, stretched to
    // x 105..185 (four times) and y 105..155 (two and a half times).
    RefPtr<Scale9Sprite> sprite = Scale9Sprite::createWithTexture(m_texture, Rect(), Rect(5, 5, 20, 20));
    renderStretched(sprite);
    // The stretched points map back through the scale: x 115 comes from 5 + 10 / 4 = 7.5, still in
    // column 0, and x 175 from 5 + 70 / 4 = 22.5, in column 2. For rows, y 152 is 8 below the top
    // and comes from 5 + 3 / 2.5 = 6.2, in row 0.
    expectCells(m_renderer, {{"left cap", {102, 130}, 0, 1},
                             {"stretched first column", {115, 130}, 0, 1},
                             {"stretched middle column", {145, 130}, 1, 1},
                             {"stretched last column", {175, 130}, 2, 1},
                             {"right cap", {188, 130}, 2, 1},
                             {"top cap", {145, 158}, 1, 0},
                             {"stretched top row", {145, 152}, 1, 0},
                             {"bottom cap", {145, 102}, 1, 2}});
}

TEST_F(Scale9SpriteTest, TextureRegionAndBatchNode) {
    // The region is the lower-right 2 x 2 cells; its thirds are not the picture's.
    RefPtr<engine::SpriteBatchNode> batch = engine::SpriteBatchNode::createWithTexture(m_texture, 29);
    RefPtr<Scale9Sprite> sprite = Scale9Sprite::createWithBatchNode(batch, Rect(10, 10, 20, 20), Rect());
    // The checks below dereference the sprite, so a null has to end the test here.
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getOriginalSize(), Size(20, 20));
    renderStretched(sprite);
    // The region starts at cell (1, 1), so its top-left corner shows that colour rather than the
    // picture's own corner.
    expectCells(m_renderer,
                {{"top-left corner", {102, 158}, 1, 1}, {"bottom-right corner", {188, 102}, 2, 2}});

    // The new sprite keeps the region and changes only the insets, which here leave caps of 1
    // point on each side of the 20.
    RefPtr<Scale9Sprite> narrow = sprite->resizableSpriteWithCapInsets(Rect(1, 1, 18, 18));
    EXPECT_EQ(narrow->getTextureRect(), sprite->getTextureRect());
    EXPECT_EQ(narrow->getCapInsets(), Rect(1, 1, 18, 18));
}

TEST_F(Scale9SpriteTest, SmallerThanItsCapsShrinksTheCaps) {
    RefPtr<Scale9Sprite> sprite = Scale9Sprite::createWithTexture(m_texture, Rect(), Rect());
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setPosition(100, 100);
    // The two caps of 10 do not fit into a width of 10, so each gets 5 and no middle column is
    // left. The height of 30 is the natural one, so the rows stay as they are.
    sprite->setPreferredSize(Size(10, 30));
    render(sprite);
    expectCells(m_renderer, {{"left half is the left cap", {102, 115}, 0, 1},
                             {"right half is the right cap", {108, 115}, 2, 1}});
    EXPECT_TRUE(colorNear(pixelAtDesign(m_renderer, 111, 115), rendertest::kBlack));
}

TEST_F(Scale9SpriteTest, MissingFileGivesNull) {
    EXPECT_EQ(Scale9Sprite::create("no-such-picture.9.png"), nullptr);
    // A missing batch node must give null as well, not a sprite without a texture.
    EXPECT_EQ(Scale9Sprite::createWithBatchNode(nullptr, Rect(), Rect()), nullptr);
}

}  // namespace
