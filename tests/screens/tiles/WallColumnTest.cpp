/*
 * Checks how the three columns of a tile wall compute their height and place the children added to
 * them. Heights are compared through the static wallHeight() and through the content size of
 * freshly created columns. Positions are then read back from plain nodes after addChild(), which
 * does the placing. Expected values are multiples of one row height.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "screens/tiles/WallColumn.h"
#include "tests/support/StageFixture.h"

namespace {

constexpr float u = 310;  // the row height at the design size

class WallColumnTest : public testsupport::StageFixture {};

TEST_F(WallColumnTest, WallHeightFollowsBlocksOfTenTiles) {
    struct HeightCase {
        int tiles;
        float rows;
    };
    // From ten tiles on, a full ten adds three rows and the rest adds one row per tile up to
    // three: 22 tiles give 6 + 2 = 8 rows, 29 give 6 + 3 = 9.
    const HeightCase cases[] = {{0, 0},  {1, 4},  {2, 5},  {3, 3},  {9, 3},  {10, 3}, {11, 4},
                                {12, 5}, {13, 6}, {20, 6}, {22, 8}, {29, 9}, {30, 9}};
    for (const HeightCase& c : cases) {
        EXPECT_FLOAT_EQ(WallColumn::wallHeight(c.tiles, u), c.rows * u) << c.tiles << " tiles";
        engine::RefPtr<LeftView> left(engine::create<LeftView>(&LeftView::initWithCount, c.tiles));
        engine::RefPtr<MiddleView> middle(engine::create<MiddleView>(&MiddleView::initWithCount, c.tiles));
        engine::RefPtr<RightView> right(engine::create<RightView>(&RightView::initWithCount, c.tiles));
        for (WallColumn* column :
             {static_cast<WallColumn*>(left.get()), static_cast<WallColumn*>(middle.get()),
              static_cast<WallColumn*>(right.get())}) {
            EXPECT_EQ(column->getContentSize(), engine::Size(202, c.rows * u)) << c.tiles << " tiles";
        }
    }
}

// Positions of the top corner of the first tiles of each column in a wall of ten, from the top.
TEST_F(WallColumnTest, ColumnsStackTheirTilesFromTheTop) {
    struct PlaceCase {
        const char* column;
        WallColumn* view;
        engine::Point anchor;
        std::vector<engine::Point> positions;
    };
    engine::RefPtr<LeftView> left(engine::create<LeftView>(&LeftView::initWithCount, 10));
    engine::RefPtr<MiddleView> middle(engine::create<MiddleView>(&MiddleView::initWithCount, 10));
    engine::RefPtr<RightView> right(engine::create<RightView>(&RightView::initWithCount, 10));
    const float top = 3 * u;
    // With top = 930 the middle tiles land at 930, 724, 518, 312 and 2: three steps of 206, then
    // one of 310. Their anchor is the top right corner, so x = 202 is the column's full width.
    const PlaceCase cases[] = {
        {"left", left.get(), {0, 1}, {{20, top}, {20, top - u}, {20, top - 2 * u}}},
        {"middle",
         middle.get(),
         {1, 1},
         {{202, top}, {202, top - 206}, {202, top - 412}, {202, top - 618}, {202, top - 618 - u}}},
        {"right", right.get(), {0, 1}, {{0, top}, {0, top - u}, {0, top - 2 * u}}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.column);
        for (const engine::Point& expected : c.positions) {
            engine::Node* tile = engine::Node::create();
            // The size differs from both step widths, so the expected positions cannot come from
            // the tile's own height.
            tile->setContentSize(engine::Size(100, 100));
            c.view->addChild(tile);
            EXPECT_EQ(tile->getPosition(), expected);
            EXPECT_EQ(tile->getAnchorPoint(), c.anchor);
            EXPECT_FALSE(tile->isIgnoreAnchorPointForPosition());
        }
    }

    // A reset empties the column and starts stacking from the top again.
    middle->reset(2);
    EXPECT_EQ(middle->getChildrenCount(), 0u);
    engine::Node* first = engine::Node::create();
    middle->addChild(first);
    // Two tiles make a wall of five rows, so the first tile now starts at 5 * 310 = 1550 instead
    // of 930.
    EXPECT_EQ(first->getPosition(), engine::Point(202, 5 * u));
}

}  // namespace
