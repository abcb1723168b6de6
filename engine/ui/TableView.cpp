/*
 * Shows a long list through a small set of reused cells. Slot boundaries along the scroll axis are
 * computed from the data source's sizes, the content size is derived from them, and each scroll
 * turns the visible area into an index range. Cells outside that range move from the used list to
 * the reuse queue, and missing indices are requested from the data source. The used list stays
 * sorted by index because lookups are binary searches, so a cell's index may change only while it
 * is outside that list. After a change in count or sizes, positions must be rebuilt before the
 * content size.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

namespace engine {
namespace {

// Any direction other than Horizontal is laid out as vertical.
bool scrollsHorizontally(ScrollViewDirection direction) {
    return direction == ScrollViewDirection::Horizontal;
}

}  // namespace

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize, Node* container) {
    auto* table = engine::create<TableView>(&TableView::initWithViewSize, viewSize, container);
    if (!table) {
        return nullptr;
    }
    table->setDataSource(dataSource);
    // The data source is set by now, so the count is real; updateContentSize() then reads the last
    // boundary computed here.
    table->updateCellPositions();
    table->updateContentSize();
    return table;
}

bool TableView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!ScrollView::initWithViewSize(viewSize, container)) {
        return false;
    }
    setDirection(ScrollViewDirection::Vertical);
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(TableViewFillOrder order) {
    if (m_fillOrder == order) {
        return;
    }
    m_fillOrder = order;
    // Slot boundaries do not depend on the fill order, so with no cells shown there is nothing to
    // move.
    if (!m_cellsUsed.empty()) {
        reloadData();
    }
}

void TableView::reloadData() {
    clearTouchedCell();
    std::vector<RefPtr<TableViewCell>> shown;
    // Swapping empties the used list first, so delegate callbacks in the loop cannot disturb the
    // iteration.
    shown.swap(m_cellsUsed);
    for (auto& cell : shown) {
        if (m_tableDelegate) {
            // Called before reset(), while the cell still carries its index for the delegate to
            // read.
            m_tableDelegate->tableCellWillRecycle(this, cell);
        }
        m_cellsFreed.push_back(cell);
        cell->reset();
        if (cell->getParent() == getContainer()) {
            getContainer()->removeChild(cell, true);
        }
    }
    updateCellPositions();
    updateContentSize();
    // Content that shrank must not leave the view looking at where it used to end.
    relocateContainer(false);
    onScroll();
}

TableViewCell* TableView::dequeueCell() {
    if (m_cellsFreed.empty()) {
        return nullptr;
    }
    // The most recently freed cell is handed out first.
    TableViewCell* cell = m_cellsFreed.back().get();
    // The caller takes the cell over from the queue; the pool keeps it alive until then.
    cell->retain();
    cell->autorelease();
    m_cellsFreed.pop_back();
    return cell;
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    auto found = findUsed(idx);
    // findUsed() yields the first cell at or after the index, which may stand for a later one,
    // hence the equality test.
    return found != m_cellsUsed.end() && (*found)->getIdx() == idx ? found->get() : nullptr;
}

void TableView::updateCellAtIndex(unsigned idx) {
    if (!m_dataSource || idx >= numberOfCells()) {
        return;
    }
    if (TableViewCell* shown = cellAtIndex(idx)) {
        // Recycling comes first so that the data source can dequeue this very cell and refill it.
        moveCellOutOfSight(shown);
    }
    // A null cell leaves the slot empty; the next layout pass finds it missing and asks again.
    if (TableViewCell* cell = m_dataSource->tableCellAtIndex(this, idx)) {
        showCell(cell, idx);
    }
}

bool TableView::onTouchBegan(Touch* touch) {
    if (!ScrollView::onTouchBegan(touch)) {
        return false;
    }
    long idx = cellIndexAt(getContainer()->convertToNodeSpace(touch->getLocation()));
    if (TableViewCell* cell = idx >= 0 ? cellAtIndex(static_cast<unsigned>(idx)) : nullptr) {
        m_touchedCell = cell;
        if (m_tableDelegate) {
            m_tableDelegate->tableCellHighlight(this, cell);
        }
    }
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    ScrollView::onTouchMoved(touch);
    if (isTouchMoved()) {
        // Once the touch counts as a drag the cell is forgotten, so lifting the finger later is
        // not a tap.
        clearTouchedCell();
    }
}

void TableView::onTouchEnded(Touch* touch) {
    // The local reference keeps the cell alive while the member is cleared, so a
    // clearTouchedCell() reached from the base handler cannot unhighlight it a second time.
    RefPtr<TableViewCell> cell = m_touchedCell;
    m_touchedCell.reset();
    ScrollView::onTouchEnded(touch);
    // The cell must still be shown, and the finger must have lifted on it.
    if (!cell || cell->getIdx() == TableViewCell::kInvalidIndex || !m_tableDelegate) {
        return;
    }
    m_tableDelegate->tableCellUnhighlight(this, cell);
    // The delegate is held weakly and may have gone away during the unhighlight callback, so it is
    // tested again.
    if (m_tableDelegate &&
        cell->boundingBox().containsPoint(getContainer()->convertToNodeSpace(touch->getLocation()))) {
        m_tableDelegate->tableCellTouched(this, cell);
    }
}

void TableView::onTouchCancelled(Touch* touch) {
    clearTouchedCell();
    ScrollView::onTouchCancelled(touch);
}

void TableView::onScroll() {
    // Cells are brought up to date before the base class handles the scroll.
    layoutVisibleCells();
    ScrollView::onScroll();
}

void TableView::updateContentSize() {
    float length = m_cellStarts.empty() ? 0 : m_cellStarts.back();
    const Size& view = getViewSize();
    setContentSize(scrollsHorizontally(getDirection()) ? Size(length, view.height)
                                                       : Size(view.width, length));
    // m_offsetDirection starts as None, so the first call with a real direction also sets the
    // starting offset. Later calls with the same direction keep the current offset.
    if (m_offsetDirection != getDirection()) {
        setContentOffset(scrollsHorizontally(getDirection()) ? Point(0, 0)
                                                             : Point(0, minContainerOffset().y));
        m_offsetDirection = getDirection();
    }
}

Point TableView::offsetFromIndex(unsigned idx) const {
    float start = idx < m_cellStarts.size() ? m_cellStarts[idx] : 0;
    return scrollsHorizontally(getDirection()) ? Point(start, 0) : Point(0, start);
}

long TableView::indexFromOffset(const Point& offset) const {
    float along = scrollsHorizontally(getDirection()) ? offset.x : offset.y;
    if (m_cellStarts.size() < 2 || along >= m_cellStarts.back()) {
        return -1;
    }
    // upper_bound finds the first boundary beyond the point, and the slot is the one before it.
    // With boundaries 0, 40, 80, 120, a point at 40 belongs to slot 1, one at -5 is clamped to 0,
    // and one at 120 has already returned -1.
    auto next = std::upper_bound(m_cellStarts.begin(), m_cellStarts.end(), along);
    return std::max(0L, static_cast<long>(next - m_cellStarts.begin()) - 1);
}

unsigned TableView::numberOfCells() const {
    return m_dataSource ? m_dataSource->numberOfCellsInTableView(const_cast<TableView*>(this)) : 0;
}

Point TableView::cellPosition(unsigned idx) const {
    Point position = offsetFromIndex(idx);
    if (m_fillOrder == TableViewFillOrder::TopDown) {
        float height =
            m_dataSource ? m_dataSource->tableCellSizeForIndex(const_cast<TableView*>(this), idx).height : 0;
        // Mirrors the slot and subtracts the cell's height, since the position is its lower edge:
        // in content 120 high, a first cell of 40 stands at 120 - 0 - 40 = 80. In a horizontal
        // table the slot's y is 0, so this aligns the cell to the top.
        position.y = getContentSize().height - position.y - height;
    }
    return position;
}

long TableView::cellIndexAt(Point offset) const {
    if (m_fillOrder == TableViewFillOrder::TopDown) {
        // Undoes the mirroring for a point, which has no height to subtract: y = 100 in content
        // 120 high becomes 20.
        offset.y = getContentSize().height - offset.y;
    }
    long idx = indexFromOffset(offset);
    if (idx == -1) {
        return -1;
    }
    idx = std::max(0L, idx);
    return idx < static_cast<long>(numberOfCells()) ? idx : -1;
}

void TableView::updateCellPositions() {
    unsigned count = numberOfCells();
    // The extra entry is the end of the last cell, and so the content length. Sizes 30 and 50 give
    // 0, 30, 80; an empty table keeps a single 0.
    m_cellStarts.assign(count + 1, 0);
    bool horizontal = scrollsHorizontally(getDirection());
    for (unsigned idx = 0; idx < count; ++idx) {
        Size size = m_dataSource->tableCellSizeForIndex(this, idx);
        m_cellStarts[idx + 1] = m_cellStarts[idx] + (horizontal ? size.width : size.height);
    }
}

void TableView::layoutVisibleCells() {
    unsigned count = numberOfCells();
    if (count == 0) {
        return;
    }
    // The visible part of the content, in the container's space.
    Point offset = getContentOffset();
    Node* container = getContainer();
    // Offset and view size are in the parent's units, so both are divided by the scale: at scale
    // 2, an offset of -200 and a view of 100 show 100 to 150.
    Size visible(getViewSize().width / container->getScaleX(), getViewSize().height / container->getScaleY());
    Point lowerLeft(-offset.x / container->getScaleX(), -offset.y / container->getScaleY());
    // The corner where filling starts, and the opposite one.
    Point first = lowerLeft;
    Point last = lowerLeft + Point(visible.width, visible.height);
    if (m_fillOrder == TableViewFillOrder::TopDown) {
        // Indices grow downwards here, so filling starts at the upper edge. With ten cells of 40,
        // a view of 100 and offset -300, the edges 400 and 300 mirror to 0 and 100, giving indices
        // 0 to 2.
        std::swap(first.y, last.y);
    }
    long startIdx = cellIndexAt(first);
    long endIdx = cellIndexAt(last);
    long lastIdx = static_cast<long>(count) - 1;
    // Past the end means the last cell, so pulling the content beyond its end keeps that cell
    // shown.
    startIdx = startIdx < 0 ? lastIdx : startIdx;
    endIdx = endIdx < 0 ? lastIdx : endIdx;

    // Collected first, because moveCellOutOfSight() erases from m_cellsUsed and would invalidate
    // the loop's iterators.
    std::vector<RefPtr<TableViewCell>> hidden;
    for (const auto& cell : m_cellsUsed) {
        long idx = static_cast<long>(cell->getIdx());
        if (idx < startIdx || idx > endIdx) {
            hidden.push_back(cell);
        }
    }
    for (auto& cell : hidden) {
        moveCellOutOfSight(cell);
    }
    for (long idx = startIdx; idx <= endIdx; ++idx) {
        if (!cellAtIndex(static_cast<unsigned>(idx))) {
            updateCellAtIndex(static_cast<unsigned>(idx));
        }
    }
}

void TableView::showCell(TableViewCell* cell, unsigned idx) {
    // Erasing the cell from the lists below may drop their references to it before it is inserted
    // again.
    RefPtr<TableViewCell> keepAlive(cell);
    // A data source may hand back a cell that still stands for another index or waits in the queue.
    if (cell->getIdx() != TableViewCell::kInvalidIndex && cellAtIndex(cell->getIdx()) == cell) {
        // Must happen before setIdx(): a new index on a cell still in the list would break the
        // sort order.
        m_cellsUsed.erase(findUsed(cell->getIdx()));
    }
    m_cellsFreed.erase(std::remove(m_cellsFreed.begin(), m_cellsFreed.end(), keepAlive), m_cellsFreed.end());
    cell->setAnchorPoint(Point(0, 0));
    cell->setPosition(cellPosition(idx));
    cell->setIdx(idx);
    if (cell->getParent() != getContainer()) {
        getContainer()->addChild(cell);
    }
    // The lower bound is also the insertion point that keeps the list sorted.
    m_cellsUsed.insert(findUsed(idx), keepAlive);
}

void TableView::moveCellOutOfSight(TableViewCell* cell) {
    RefPtr<TableViewCell> keepAlive(cell);
    if (m_tableDelegate) {
        m_tableDelegate->tableCellWillRecycle(this, cell);
    }
    // The lookup goes by index, so it has to precede reset(), which clears it.
    auto used = findUsed(cell->getIdx());
    if (used != m_cellsUsed.end() && used->get() == cell) {
        m_cellsUsed.erase(used);
    }
    m_cellsFreed.push_back(keepAlive);
    cell->reset();
    if (cell->getParent() == getContainer()) {
        getContainer()->removeChild(cell, true);
    }
}

void TableView::clearTouchedCell() {
    if (m_touchedCell && m_tableDelegate) {
        m_tableDelegate->tableCellUnhighlight(this, m_touchedCell);
    }
    m_touchedCell.reset();
}

// Binary search for the first used cell whose index is not below idx, or end() when there is none.
std::vector<RefPtr<TableViewCell>>::const_iterator TableView::findUsed(unsigned idx) const {
    return std::lower_bound(
        m_cellsUsed.begin(), m_cellsUsed.end(), idx,
        [](const RefPtr<TableViewCell>& cell, unsigned wanted) { return cell->getIdx() < wanted; });
}

}  // namespace engine
