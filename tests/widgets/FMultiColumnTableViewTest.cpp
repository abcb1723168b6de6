/*
 * Checks FMultiColumnTableView, which lays out a data source's items in lines of several columns
 * inside an FMCTableView. ItemSource supplies the sizes, the count and nodes named after their
 * index, and itemBox finds a node by that name to give its place on the screen. The other tests
 * scroll and drag the content, and try unusual input such as no items, zero columns or a view size
 * that is not a number.
 */
#include <cmath>
#include <limits>

#include "WidgetTestSupport.h"
#include "framework/widgets/FMultiColumnTableView.h"

namespace {

using engine::Point;
using engine::Size;

// Items as nodes of 100 x 80 with the given anchor, three to a 300 x 100 line.
class ItemSource : public engine::Ref, public FMultiColumnTableViewDataSource {
public:
    explicit ItemSource(unsigned count) : m_count(count) {}

    Size FMCDataSourceColumnSize(FMultiColumnTableView*) override { return Size(300, 100); }
    // 20 less than the line height, which leaves 10 above and 10 below an item centred in its
    // line.
    Size FMCDataSourceNodeSize(FMultiColumnTableView*) override { return Size(100, 80); }
    engine::Node* FMCDataSourceNodeAtIndex(FMultiColumnTableView*, unsigned idx,
                                           engine::Node* reusable) override {
        if (reusable) {
            ++reused;
        }
        // A node handed back still has the name of its former item, so everything is set again;
        // itemBox would otherwise find the wrong node.
        engine::Node* node = reusable ? reusable : engine::Node::create();
        node->setContentSize(Size(100, 80));
        node->setAnchorPoint(anchor);
        node->setName("item " + std::to_string(idx));
        return node;
    }
    unsigned FMCDataSourceNodeCount(FMultiColumnTableView*) override { return m_count; }

    // Taken by each node when the grid asks for it, so a test sets this before it makes the grid.
    Point anchor{0.5f, 0.5f};
    int reused = 0;

private:
    unsigned m_count;
};

class FMultiColumnTableViewTest : public widgettest::StageTest {
protected:
    FMultiColumnTableView* makeGrid(ItemSource& source, const Size& viewSize, unsigned columns = 3) {
        FMultiColumnTableView* grid = FMultiColumnTableView::create(&source, viewSize, columns);
        // Shifts every world position: a point of the grid lies 20 further right and 30 higher on
        // the screen.
        grid->setPosition(20, 30);
        scene()->addChild(grid, 4);
        return grid;
    }
    // The world box of the node shown for the item, found by its name.
    static engine::Rect itemBox(FMultiColumnTableView* grid, unsigned line, unsigned idx) {
        engine::TableViewCell* cell = grid->getTableView()->cellAtIndex(line);
        // A line without a cell gives an empty box at (0, 0), which the position checks refuse, so
        // an item that isn't shown fails its test without a null access.
        if (!cell) {
            return engine::Rect();
        }
        for (engine::Node* node : cell->getChildren()) {
            if (node->getName() == "item " + std::to_string(idx)) {
                // Converts the node's own (0, 0), which is its lower left corner whatever its
                // anchor.
                Point lowerLeft = node->convertToWorldSpace(Point());
                return engine::Rect(lowerLeft, node->getContentSize());
            }
        }
        return engine::Rect();
    }
};

TEST_F(FMultiColumnTableViewTest, ShowsTheItemsInLinesCentredInTheirShares) {
    ItemSource source(7);
    FMultiColumnTableView* grid = makeGrid(source, Size(300, 400));
    FMCTableView* table = grid->getTableView();
    EXPECT_EQ(table->getParent(), grid);
    EXPECT_EQ(table->getZOrder(), 1);  // one above the grid's own, when it was made
    EXPECT_EQ(table->getPosition(), Point(0, 0));
    EXPECT_TRUE(table->isBounceable());
    // Seven items, three to a line, take three lines of 100.
    EXPECT_EQ(table->getContentSize(), Size(300, 300));

    // Lines from the top of the 400-high view: line 0 at y 330..430 in the world, so the
    // middle of item 0 is at (20 + 50, 380).
    const struct {
        unsigned line, idx;
        Point lowerLeft;
    } cases[] = {
        {0, 0, Point(20, 340)}, {0, 2, Point(220, 340)}, {1, 4, Point(120, 240)}, {2, 6, Point(20, 140)}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.idx);
        engine::Rect box = itemBox(grid, test.line, test.idx);
        EXPECT_NEAR(box.origin.x, test.lowerLeft.x, 1e-3);
        EXPECT_NEAR(box.origin.y, test.lowerLeft.y, 1e-3);
    }
    EXPECT_EQ(table->cellAtIndex(2)->getChildrenCount(), 1u);
}

TEST_F(FMultiColumnTableViewTest, TheAnchorOfAnItemDoesNotMoveItsBox) {
    ItemSource source(3);
    // The upper left corner as anchor. Item 1 must still get the box it would have with a centred
    // anchor, at x = 20 + 100 and y = 330 + 10.
    source.anchor = Point(0, 1);
    FMultiColumnTableView* grid = makeGrid(source, Size(300, 400));
    engine::Rect box = itemBox(grid, 0, 1);
    EXPECT_NEAR(box.origin.x, 120, 1e-3);
    EXPECT_NEAR(box.origin.y, 340, 1e-3);
}

TEST_F(FMultiColumnTableViewTest, ShortContentStaysPinnedWhateverTheDrag) {
    ItemSource source(4);  // two lines, 200 high, in a 400-high view
    FMultiColumnTableView* grid = makeGrid(source, Size(300, 400));
    FMCTableView* table = grid->getTableView();
    // Content shorter than the view has this one resting place, which keeps its first line at the
    // top.
    Point pinned = table->minContainerOffset();
    EXPECT_EQ(table->getContentOffset(), pinned);
    for (float dy : {-150.0f, 150.0f}) {
        SCOPED_TRACE(dy);
        press(Point(170, 230));
        // Drags 150 in ten steps of 15 and checks after each, because content that gave way and
        // sprang back would look right at the end.
        for (int step = 1; step <= 10; ++step) {
            move(Point(170, 230 + dy * step / 10));
            EXPECT_EQ(table->getContentOffset(), pinned);
        }
        release(Point(170, 230 + dy));
        // Gives any movement left over from the drag time to show.
        runFrames(30);
        EXPECT_EQ(table->getContentOffset(), pinned);
    }
}

TEST_F(FMultiColumnTableViewTest, LongContentScrollsWithinItsEndsAndReusesItemNodes) {
    ItemSource source(30);  // ten lines, 1000 high
    FMultiColumnTableView* grid = makeGrid(source, Size(300, 400));
    FMCTableView* table = grid->getTableView();
    table->setContentOffset(Point(0, -300));
    EXPECT_EQ(table->getContentOffset(), Point(0, -300));
    // Lines that scroll out of view give their nodes to the lines that come in.
    EXPECT_GT(source.reused, 0);
    // The offset may run from 400 - 1000 = -600, the first line at the top, to 0, the last line at
    // the bottom. The 80 here and the -900 below lie outside and are drawn back to the nearer end.
    table->setContentOffset(Point(0, 80));
    EXPECT_EQ(table->getContentOffset(), Point(0, 0));
    table->setContentOffset(Point(0, -900));
    EXPECT_EQ(table->getContentOffset(), Point(0, -600));
}

TEST_F(FMultiColumnTableViewTest, AGridWithoutItemsShowsNothingAndTakesTouchesSafely) {
    ItemSource source(0);
    FMultiColumnTableView* grid = makeGrid(source, Size(300, 400), 0);
    // Zero columns are raised to one, so the number of lines can be worked out without dividing by
    // zero.
    EXPECT_EQ(grid->getColumnCount(), 1u);
    EXPECT_EQ(grid->getTableView()->getContainer()->getChildrenCount(), 0u);
    press(Point(100, 100));
    move(Point(100, 300));
    release(Point(100, 300));
    runFrames(10);
    EXPECT_EQ(grid->getTableView()->getContainer()->getChildrenCount(), 0u);
}

TEST_F(FMultiColumnTableViewTest, AViewSizeThatIsNotANumberNeitherLoopsNorMovesTheContent) {
    ItemSource source(7);
    // Every ordered comparison with NaN is false, so a loop or a limit that relies on one may
    // never end or may let the NaN through into the offset.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (engine::ScrollViewDirection direction :
         {engine::ScrollViewDirection::Vertical, engine::ScrollViewDirection::Horizontal}) {
        // Each direction gets a grid of its own, so an offset spoilt in the first round can't
        // affect the second.
        FMultiColumnTableView* grid = makeGrid(source, Size(nan, nan));
        grid->setDirection(direction);
        FMCTableView* table = grid->getTableView();
        table->setContentOffset(Point(-10, -10));
        press(Point(100, 100));
        move(Point(100, 300));
        release(Point(100, 300));
        runFrames(10);
        // Only a finite offset is asked for, as no exact position follows from such a size.
        EXPECT_TRUE(std::isfinite(table->getContentOffset().x)) << static_cast<int>(direction);
        EXPECT_TRUE(std::isfinite(table->getContentOffset().y)) << static_cast<int>(direction);
    }
}

TEST_F(FMultiColumnTableViewTest, DirectionIsPassedOnAndFillOrderChangesNothing) {
    ItemSource source(7);
    FMultiColumnTableView* grid = makeGrid(source, Size(300, 400));
    EXPECT_EQ(grid->getDirection(), engine::ScrollViewDirection::Vertical);
    grid->setFillOrder(engine::TableViewFillOrder::BottomUp);
    // The table keeps its order from the top although the grid was told otherwise.
    EXPECT_EQ(grid->getTableView()->getVerticalFillOrder(), engine::TableViewFillOrder::TopDown);
    grid->setDirection(engine::ScrollViewDirection::Both);
    EXPECT_EQ(grid->getTableView()->getDirection(), engine::ScrollViewDirection::Both);
}

}  // namespace
