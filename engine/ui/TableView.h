#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableViewCell.h"

namespace engine {

class TableView;

// In which order a table fills its content: index 0 at the top (or, in a horizontal table,
// cells aligned to the top of the view), or index 0 at the bottom.
enum class TableViewFillOrder { TopDown = 0, BottomUp = 1 };

// Supplies a table's cells.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // The size of every cell when they are all alike.
    virtual Size cellSizeForTable(TableView*) { return Size(); }
    virtual Size tableCellSizeForIndex(TableView* table, unsigned) { return cellSizeForTable(table); }
    // A cell for the index: one from TableView::dequeueCell() refilled, or a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

// Told about touches on cells (and, as a scroll view delegate, about scrolling).
class TableViewDelegate : public ScrollViewDelegate {
public:
    // A touch began and ended on the cell without dragging the table.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
};

// A scroll view over a long list of cells of which only the visible ones exist: cells that
// scroll out of sight go to a reuse queue, and the data source refills them for the indices
// that come into sight. A vertical table starts at its top (offset minContainerOffset()), a
// horizontal one at its left; both start there again whenever the direction changed since
// the content size was last computed.
//
// Geometry runs in two steps so that tables with other layouts can replace the first:
// offsetFromIndex() / indexFromOffset() place cells as if filled bottom-up, and the fill order
// then mirrors them vertically.
class TableView : public ScrollView {
public:
    TableView() = default;
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize,
                             Node* container = nullptr);
    bool initWithViewSize(const Size& viewSize, Node* container = nullptr);
    const char* typeName() const override { return "TableView"; }

    // The data source and the delegate are engine objects, held weakly.
    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return m_dataSource.get(); }
    // The delegate also receives the scroll view notifications.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getDelegate() const { return m_tableDelegate.get(); }
    void setVerticalFillOrder(TableViewFillOrder order);  // reloads a table that shows cells
    TableViewFillOrder getVerticalFillOrder() const { return m_fillOrder; }

    // Asks the data source again for the count, the sizes and the visible cells.
    void reloadData();
    // A cell from the reuse queue (taken out of it), or null when the queue is empty.
    TableViewCell* dequeueCell();
    // The cell shown for the index, or null when that index is out of sight.
    TableViewCell* cellAtIndex(unsigned idx) const;
    // Asks the data source for the cell of that index again and shows it.
    void updateCellAtIndex(unsigned idx);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

protected:
    void onScroll() override;
    // Sets the content size from the cell positions; resets the offset when the direction changed.
    virtual void updateContentSize();
    // Lower-left corner of the cell's slot in the container, before the fill order applies.
    virtual Point offsetFromIndex(unsigned idx) const;
    // The index of the slot holding the point, before the fill order applies; 0 before the
    // first slot, -1 past the last.
    virtual long indexFromOffset(const Point& offset) const;

    unsigned numberOfCells() const;
    // Where the cell of the index stands in the container, fill order applied.
    Point cellPosition(unsigned idx) const;
    // The index whose slot holds the container point, fill order applied; -1 past the end.
    long cellIndexAt(Point offset) const;

private:
    void updateCellPositions();
    void layoutVisibleCells();
    void showCell(TableViewCell* cell, unsigned idx);
    void moveCellOutOfSight(TableViewCell* cell);
    void clearTouchedCell();
    std::vector<RefPtr<TableViewCell>>::const_iterator findUsed(unsigned idx) const;

    WeakRef<TableViewDataSource> m_dataSource;
    WeakRef<TableViewDelegate> m_tableDelegate;
    TableViewFillOrder m_fillOrder = TableViewFillOrder::TopDown;
    ScrollViewDirection m_offsetDirection = ScrollViewDirection::None;  // the offset was last reset for it

    std::vector<float> m_cellStarts;                  // along the scroll axis; one more than the cells
    std::vector<RefPtr<TableViewCell>> m_cellsUsed;   // the visible cells, by index
    std::vector<RefPtr<TableViewCell>> m_cellsFreed;  // the reuse queue
    RefPtr<TableViewCell> m_touchedCell;              // under a touch that has not dragged yet
};

}  // namespace engine
