#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TableView.h"

namespace {

using engine::Point;
using engine::ScrollViewDirection;
using engine::Size;
using engine::TableView;
using engine::TableViewCell;
using engine::TableViewFillOrder;

// A screen-like data source and delegate: rows of a uniform size, cells reused the way the
// screens do it (take a queued cell and empty it, or make a new one), every call recorded.
class Rows : public engine::Layer, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static Rows* create() { return engine::create<Rows>(&Rows::init); }

    Size cellSizeForTable(TableView*) override { return cellSize; }
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        asked.push_back(idx);
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            cell->removeAllChildren();
        } else {
            cell = TableViewCell::create();
            ++created;
        }
        cell->setContentSize(cellSize);
        engine::Node* content = engine::Node::create();
        content->setTag(static_cast<int>(idx));
        cell->addChild(content);
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        events.push_back("touched " + std::to_string(cell->getIdx()));
    }
    void tableCellHighlight(TableView*, TableViewCell* cell) override {
        events.push_back("highlight " + std::to_string(cell->getIdx()));
    }
    void tableCellUnhighlight(TableView*, TableViewCell* cell) override {
        events.push_back("unhighlight " + std::to_string(cell->getIdx()));
    }

    Size cellSize{300, 60};
    unsigned count = 2000;
    unsigned created = 0;
    std::vector<unsigned> asked;
    std::vector<std::string> events;
};

// What a cell shows: the index its data-source call filled it for.
int shownIndex(TableViewCell* cell) {
    return cell->getChildren().front()->getTag();
}

// A 300 x 400 table at (100, 100) in the scene.
class TableViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        rows = Rows::create();
        scene()->addChild(rows);
        table = TableView::create(rows, Size(300, 400));
        table->setDelegate(rows);
        table->setPosition(Point(100, 100));
        scene()->addChild(table);
    }
    std::vector<unsigned> shownIndices() const {
        std::vector<unsigned> indices;
        for (engine::Node* child : table->getContainer()->getChildren()) {
            indices.push_back(static_cast<TableViewCell*>(child)->getIdx());
        }
        std::sort(indices.begin(), indices.end());
        return indices;
    }
    static std::vector<unsigned> range(unsigned first, unsigned last) {
        std::vector<unsigned> indices;
        for (unsigned idx = first; idx <= last; ++idx) {
            indices.push_back(idx);
        }
        return indices;
    }
    // The offset that puts row `row` of a top-down table at the top of the view.
    Point offsetShowingRow(unsigned row) const { return table->minContainerOffset() + Point(0, row * 60.0f); }

    Rows* rows = nullptr;
    TableView* table = nullptr;
};

TEST_F(TableViewTest, ATableThatOutlivesItsDataSourceAndDelegateCallsNeither) {
    table->reloadData();
    runFrames(1);                            // the pool lets go of both
    engine::RefPtr<TableView> kept = table;  // something else still holds the table
    rows->removeFromParent();                // the screen that fed it goes: nothing holds it
    EXPECT_EQ(table->getDataSource(), nullptr);
    EXPECT_EQ(table->getDelegate(), nullptr);
    tap(Point(200, 450));
    table->reloadData();
    EXPECT_TRUE(shownIndices().empty());
}

TEST_F(TableViewTest, OnlyVisibleCellsExist) {
    table->setVerticalFillOrder(TableViewFillOrder::TopDown);
    table->reloadData();
    EXPECT_EQ(table->getContentSize(), Size(300, 120000));
    EXPECT_EQ(table->getContentOffset(), Point(0, 400 - 120000));  // a vertical table starts at its top
    EXPECT_EQ(shownIndices(), range(0, 6));                        // 400 / 60 = 6.7 rows
    TableViewCell* first = table->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), Point(0, 120000 - 60));
    EXPECT_EQ(shownIndex(first), 0);
    EXPECT_EQ(table->cellAtIndex(7), nullptr);
    // The top row stands at the top of the view on the screen.
    EXPECT_EQ(first->convertToWorldSpace(Point(0, 60)), Point(100, 500));
}

TEST_F(TableViewTest, ScrollingReusesCells) {
    table->reloadData();
    unsigned createdAtStart = rows->created;
    for (unsigned row = 0; row <= 1990; row += 7) {
        table->setContentOffset(offsetShowingRow(row));
        ASSERT_EQ(shownIndices(), range(row, std::min(row + 6, 1999u))) << row;
    }
    EXPECT_LE(rows->created, createdAtStart + 7);
    // Every shown cell shows its own row.
    for (unsigned idx : shownIndices()) {
        EXPECT_EQ(shownIndex(table->cellAtIndex(idx)), static_cast<int>(idx));
    }
    // A view between rows shows the partly visible ones at both edges.
    table->setContentOffset(offsetShowingRow(100) + Point(0, 30));
    EXPECT_EQ(shownIndices(), range(100, 107));
}

TEST_F(TableViewTest, DraggingScrollsCellsIntoSight) {
    table->reloadData();
    drag(Point(200, 150), Point(200, 450), 15);  // push the content up by 280 points
    runFrames(600);
    std::vector<unsigned> shown = shownIndices();
    ASSERT_FALSE(shown.empty());
    EXPECT_GT(shown.front(), 4u);
    EXPECT_LE(shown.size(), 8u);
    for (unsigned idx : shown) {
        EXPECT_EQ(shownIndex(table->cellAtIndex(idx)), static_cast<int>(idx));
    }
}

TEST_F(TableViewTest, FillOrderPlacesRowZero) {
    struct Case {
        const char* name;
        ScrollViewDirection direction;
        TableViewFillOrder order;
        Point offset;
        Point rowZero;
        Point rowOne;
    };
    const Case cases[] = {
        {"vertical top-down",
         ScrollViewDirection::Vertical,
         TableViewFillOrder::TopDown,
         {0, -119600},
         {0, 119940},
         {0, 119880}},
        {"vertical bottom-up",
         ScrollViewDirection::Vertical,
         TableViewFillOrder::BottomUp,
         {0, 0},
         {0, 0},
         {0, 60}},
        // Horizontal rows of 60 x 100 in a 400-high view: top-down aligns them to the top.
        {"horizontal top-down",
         ScrollViewDirection::Horizontal,
         TableViewFillOrder::TopDown,
         {0, 0},
         {0, 340},
         {300, 340}},
        {"horizontal bottom-up",
         ScrollViewDirection::Horizontal,
         TableViewFillOrder::BottomUp,
         {0, 0},
         {0, 0},
         {300, 0}},
    };
    for (const Case& c : cases) {
        table->setDirection(c.direction);
        table->setVerticalFillOrder(c.order);
        table->reloadData();
        table->setContentOffset(c.offset);
        ASSERT_NE(table->cellAtIndex(0), nullptr) << c.name;
        ASSERT_NE(table->cellAtIndex(1), nullptr) << c.name;
        EXPECT_EQ(table->cellAtIndex(0)->getPosition(), c.rowZero) << c.name;
        EXPECT_EQ(table->cellAtIndex(1)->getPosition(), c.rowOne) << c.name;
    }
}

TEST_F(TableViewTest, ChangingDirectionResetsTheOffsetOnReload) {
    table->reloadData();
    table->setContentOffset(offsetShowingRow(500));
    table->reloadData();  // same direction: the offset stays
    EXPECT_EQ(table->getContentOffset(), offsetShowingRow(500));
    table->setDirection(ScrollViewDirection::Horizontal);
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Point(0, 0));
    EXPECT_EQ(table->getContentSize(), Size(600000, 400));
    EXPECT_EQ(shownIndices(), range(0, 1));
}

TEST_F(TableViewTest, ReloadAsksAgainAndCellAtIndexFollows) {
    table->reloadData();
    rows->count = 3;
    table->reloadData();
    EXPECT_EQ(shownIndices(), range(0, 2));
    EXPECT_EQ(table->cellAtIndex(3), nullptr);
    // Three rows in a 400-high view: the content is pinned to the top.
    EXPECT_EQ(table->cellAtIndex(0)->convertToWorldSpace(Point(0, 60)), Point(100, 500));
    rows->count = 0;
    table->reloadData();
    EXPECT_TRUE(shownIndices().empty());
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
}

TEST_F(TableViewTest, UpdateCellAtIndexRefillsOneCell) {
    table->reloadData();
    TableViewCell* before = table->cellAtIndex(2);
    ASSERT_NE(before, nullptr);
    rows->asked.clear();
    table->updateCellAtIndex(2);
    EXPECT_EQ(rows->asked, std::vector<unsigned>{2});
    TableViewCell* after = table->cellAtIndex(2);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after, before);  // refilled from the reuse queue
    EXPECT_EQ(shownIndex(after), 2);
    EXPECT_EQ(shownIndices(), range(0, 6));
    rows->asked.clear();
    table->updateCellAtIndex(2000);  // past the end: nothing asked
    EXPECT_TRUE(rows->asked.empty());
}

TEST_F(TableViewTest, TapTouchesTheCellButADragDoesNot) {
    table->reloadData();
    // Row 1 spans y 380..440 on the screen (the view's top is at 500).
    tap(Point(200, 420));
    EXPECT_EQ(rows->events, (std::vector<std::string>{"highlight 1", "unhighlight 1", "touched 1"}));

    rows->events.clear();
    press(Point(200, 420));
    move(Point(200, 424));  // a tremble is still a tap
    release(Point(200, 424));
    EXPECT_EQ(rows->events.back(), "touched 1");

    rows->events.clear();
    drag(Point(200, 420), Point(200, 300), 6);
    EXPECT_EQ(rows->events, (std::vector<std::string>{"highlight 1", "unhighlight 1"}));

    rows->events.clear();
    drag(Point(200, 420), Point(200, 480), 3, false);  // dragged away and back
    move(Point(200, 420));
    release(Point(200, 420));
    EXPECT_EQ(std::count(rows->events.begin(), rows->events.end(), "touched 1"), 0);
}

TEST_F(TableViewTest, TouchOutsideTheRowsTouchesNothing) {
    rows->count = 2;
    table->reloadData();
    tap(Point(200, 200));  // inside the view, below the two rows
    EXPECT_TRUE(rows->events.empty());
    tap(Point(200, 600));  // outside the view
    EXPECT_TRUE(rows->events.empty());
}

TEST_F(TableViewTest, CellsWithOwnSizes) {
    // Rows of 10, 20, 30, ... points: positions accumulate.
    struct GrowingRows : Rows {
        Size tableCellSizeForIndex(TableView*, unsigned idx) override { return Size(300, 10.0f * (idx + 1)); }
    };
    engine::RefPtr<GrowingRows> growing = engine::RefPtr<GrowingRows>::adopt(new GrowingRows());
    growing->count = 40;
    table->setDataSource(growing);
    table->setVerticalFillOrder(TableViewFillOrder::BottomUp);
    table->reloadData();
    table->setContentOffset(Point(0, 0));
    EXPECT_EQ(table->getContentSize(), Size(300, 10 * 40 * 41 / 2));
    EXPECT_EQ(table->cellAtIndex(3)->getPosition(), Point(0, 60));  // 10 + 20 + 30
    // 400 points hold rows 0..8 (sum 450 > 400 from row 8 on).
    EXPECT_EQ(shownIndices(), range(0, 8));
    table->setDataSource(rows);
}

}  // namespace
