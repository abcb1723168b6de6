/*
 * Checks how a table with several columns works out its column count, content size, cell places
 * and scroll offset. GridSource serves as both data source and delegate: it gives equal cells and
 * logs the indexes that were highlighted and touched. The fixture sets direction and fill order,
 * loads the table and puts it on the stage. Most expected numbers follow from the view size
 * divided by the cell size.
 */
#include <cmath>

#include "WidgetTestSupport.h"
#include "framework/widgets/MultiColumnTableView.h"

namespace {

using engine::Point;
using engine::ScrollViewDirection;
using engine::Size;
using engine::TableView;
using engine::TableViewCell;

// Items of one size; remembers which cell a touch highlighted.
class GridSource : public engine::Ref, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    GridSource(Size cell, unsigned count) : m_cell(cell), m_count(count) {}

    Size cellSizeForTable(TableView*) override { return m_cell; }
    unsigned numberOfCellsInTableView(TableView*) override { return m_count; }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned) override {
        // A used cell is taken again if the table has one to spare; its size is set below either
        // way.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
        }
        cell->setContentSize(m_cell);
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void tableCellHighlight(TableView*, TableViewCell* cell) override {
        highlighted.push_back(cell->getIdx());
    }

    std::vector<unsigned> touched;
    std::vector<unsigned> highlighted;

private:
    Size m_cell;
    unsigned m_count;
};

// Tables as the screens make them: vertical, filled from the top, at (0, 0) on the stage.
class MultiColumnTableViewTest : public widgettest::StageTest {
protected:
    // Direction and fill order are set before reloadData, so the first layout already uses them.
    MultiColumnTableView* makeTable(GridSource& source, const Size& viewSize,
                                    ScrollViewDirection direction = ScrollViewDirection::Vertical) {
        MultiColumnTableView* table = MultiColumnTableView::create(&source, viewSize);
        table->setDirection(direction);
        table->setVerticalFillOrder(engine::TableViewFillOrder::TopDown);
        table->setDelegate(&source);
        table->reloadData();
        scene()->addChild(table);
        return table;
    }
    // With no cell at the index the result is NaN, which equals nothing, so the check fails
    // without using a null pointer.
    static Point cellPlace(MultiColumnTableView* table, unsigned idx) {
        TableViewCell* cell = table->cellAtIndex(idx);
        return cell ? cell->getPosition() : Point(NAN, NAN);
    }
};

TEST_F(MultiColumnTableViewTest, AViewAsWideAsThreeCellsHasThreeColumns) {
    GridSource source(Size(160, 200), 7);
    MultiColumnTableView* table = makeTable(source, Size(480, 400));
    EXPECT_EQ(table->getColCount(), 3u);
    // Seven cells in three columns need three rows, and 3 * 200 = 600.
    EXPECT_EQ(table->getContentSize(), Size(480, 600));
    // Filled from the top: row 1 stands between y = 200 and 400 of the 600-high content.
    EXPECT_EQ(cellPlace(table, 4), Point(160, 200));
    EXPECT_EQ(cellPlace(table, 0), Point(0, 400));
    EXPECT_EQ(cellPlace(table, 2), Point(320, 400));
    // View height less content height: 400 - 600 = -200.
    EXPECT_EQ(table->getContentOffset(), Point(0, -200));  // showing the top
}

TEST_F(MultiColumnTableViewTest, AWiderViewCentresTheCellsInWiderSlots) {
    GridSource source(Size(160, 200), 7);
    MultiColumnTableView* table = makeTable(source, Size(500, 400));
    EXPECT_EQ(table->getColCount(), 3u);
    EXPECT_EQ(table->getContentSize(), Size(500, 600));
    // The spare 20 points are shared among the columns: a slot is 166.67 wide and leaves 3.33 on
    // both sides of its cell.
    const float slot = 500.0f / 3;
    const float margin = (slot - 160) / 2;
    EXPECT_NEAR(margin, 3.33, 0.01);
    for (unsigned idx : {0u, 4u, 5u}) {
        SCOPED_TRACE(idx);
        // For index 5 this is column 2: 2 * 166.67 + 3.33 = 336.67.
        EXPECT_NEAR(cellPlace(table, idx).x, (idx % 3) * slot + margin, 1e-3);
    }
}

TEST_F(MultiColumnTableViewTest, ATouchInTheMarginLeftOfTheFirstColumnFindsColumnZero) {
    GridSource source(Size(160, 200), 7);
    MultiColumnTableView* table = makeTable(source, Size(500, 400));
    // The top row shows at y 200..400 of the view; x = 2 lies in the 3.33-point margin.
    press(Point(2, 300));
    release(Point(2, 300));
    // The column comes from the slot, not the cell, so x = 2 counts as column 0 and the cell is
    // highlighted.
    EXPECT_EQ(source.highlighted, std::vector<unsigned>{0});
    // The cell itself was not under the finger.
    EXPECT_TRUE(source.touched.empty());

    // The cell in column 1 starts at x = 170. With the offset of -200, y = 100 in the view is 300
    // in the content, which is row 1, so the index is 3 + 1 = 4.
    tap(Point(175, 100));
    EXPECT_EQ(source.touched, std::vector<unsigned>{4});
    EXPECT_EQ(table->getColCount(), 3u);
}

TEST_F(MultiColumnTableViewTest, AVerticalTableWorksOutItsColumnCountAgain) {
    GridSource source(Size(160, 200), 7);
    MultiColumnTableView* table = makeTable(source, Size(480, 400));
    table->setColCount(2);
    EXPECT_EQ(table->getColCount(), 2u);
    // A reload divides the view width by the cell width again, 480 / 160 = 3, and the 2 set by
    // hand is lost.
    table->reloadData();
    EXPECT_EQ(table->getColCount(), 3u);
    EXPECT_EQ(table->getContentSize(), Size(480, 600));
}

TEST_F(MultiColumnTableViewTest, AViewSmallerThanACellStillHasOneLine) {
    GridSource source(Size(160, 200), 3);
    MultiColumnTableView* narrow = makeTable(source, Size(100, 400));
    // 100 / 160 holds no whole cell, so the count is raised to one. The content is then 160 wide,
    // more than the view.
    EXPECT_EQ(narrow->getColCount(), 1u);
    EXPECT_EQ(narrow->getContentSize(), Size(160, 600));
    EXPECT_EQ(cellPlace(narrow, 1), Point(0, 200));

    MultiColumnTableView* low = makeTable(source, Size(400, 150), ScrollViewDirection::Horizontal);
    EXPECT_EQ(low->getColCount(), 1u);
    // One row of three cells: 3 * 160 = 480 wide and 200 high.
    EXPECT_EQ(low->getContentSize(), Size(480, 200));
}

TEST_F(MultiColumnTableViewTest, AHorizontalTableStacksItsCellsInRows) {
    GridSource source(Size(160, 200), 7);
    MultiColumnTableView* table = makeTable(source, Size(400, 400), ScrollViewDirection::Horizontal);
    EXPECT_EQ(table->getColCount(), 2u);  // rows
    // Two rows need four columns for seven cells: 4 * 160 = 640.
    EXPECT_EQ(table->getContentSize(), Size(640, 400));
    EXPECT_EQ(table->getContentOffset(), Point(0, 0));
    EXPECT_EQ(cellPlace(table, 0), Point(0, 200));  // first row at the top
    EXPECT_EQ(cellPlace(table, 1), Point(0, 0));
    // Cells run down a column before the next one starts, so index 3 is the lower cell of column
    // 1.
    EXPECT_EQ(cellPlace(table, 3), Point(160, 0));
}

TEST_F(MultiColumnTableViewTest, ATableScrollingBothWaysKeepsTheCountItIsGiven) {
    GridSource source(Size(160, 200), 7);
    MultiColumnTableView* table = makeTable(source, Size(480, 400), ScrollViewDirection::Both);
    table->setColCount(4);
    // Setting the count lays the content out at once: four columns are 640 wide, and seven cells
    // fill two rows, 400 high.
    EXPECT_EQ(table->getContentSize(), Size(640, 400));
    table->reloadData();
    EXPECT_EQ(table->getColCount(), 4u);
    // Index 5 is row 1, column 1: x = 160, and y = 400 - 2 * 200 = 0.
    EXPECT_EQ(cellPlace(table, 5), Point(160, 0));
}

TEST_F(MultiColumnTableViewTest, TheContainerScaleWidensTheRoomForColumns) {
    GridSource source(Size(160, 200), 7);
    MultiColumnTableView* table = makeTable(source, Size(480, 400));
    table->getContainer()->setScale(0.5f);
    table->reloadData();
    // At half scale the view has room for 480 / 0.5 = 960 points of content, and 960 / 160 = 6.
    // Seven cells then need two rows.
    EXPECT_EQ(table->getColCount(), 6u);
    EXPECT_EQ(table->getContentSize(), Size(960, 400));
}

TEST_F(MultiColumnTableViewTest, ChangingTheDirectionStartsAtTheBeginningAgain) {
    GridSource source(Size(160, 200), 20);
    MultiColumnTableView* table = makeTable(source, Size(480, 400));
    // Twenty cells in three columns make seven rows, 1400 high, so -1000 is the offset that shows
    // the top.
    table->setContentOffset(Point(0, -1000));
    table->setDirection(ScrollViewDirection::Horizontal);
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Point(0, 0));
    table->setDirection(ScrollViewDirection::Vertical);
    table->reloadData();
    // Vertical tables begin at the top, which is the lowest offset, again 400 - 1400 = -1000.
    EXPECT_EQ(table->getContentOffset(), table->minContainerOffset());
}

}  // namespace
