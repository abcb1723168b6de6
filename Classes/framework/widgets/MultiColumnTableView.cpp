/*
 * Lays out equal cells in lines of m_colCount items. updateContentSize settles that count and the
 * content size for the scroll direction, and offsetFromIndex and indexFromOffset then convert
 * between an item's index and its place using both. The two conversions must stay inverse to each
 * other, and the count must never drop below one, because all of them divide by it.
 */
#include "framework/widgets/MultiColumnTableView.h"

#include <algorithm>
#include <cmath>

namespace {

// How many cells of `cell` length fit into `length`; at least one, so that a view smaller than
// a cell still shows its items in one line.
unsigned cellsThatFit(float length, float cell) {
    if (cell <= 0) {
        return 1;
    }
    // A view of 320 with cells of 100 holds 3; a view of 80 gives 0, which is raised to 1.
    return std::max(1u, static_cast<unsigned>(std::floor(length / cell)));
}

// Rounds up, so a partly filled line counts: 7 items at 3 per line give (7 + 2) / 3 = 3 lines, and
// no items give 0.
unsigned linesFor(unsigned items, unsigned perLine) {
    return (items + perLine - 1) / perLine;
}

}  // namespace

MultiColumnTableView* MultiColumnTableView::create(engine::TableViewDataSource* dataSource,
                                                   const engine::Size& viewSize) {
    return create(dataSource, viewSize, nullptr);
}

MultiColumnTableView* MultiColumnTableView::create(engine::TableViewDataSource* dataSource,
                                                   const engine::Size& viewSize, engine::Node* container) {
    auto* table =
        engine::create<MultiColumnTableView>(&MultiColumnTableView::initWithViewSize, viewSize, container);
    if (!table) {
        return nullptr;
    }
    // The source comes before the measuring, since cellSize answers an empty size without one.
    table->setDataSource(dataSource);
    table->updateContentSize();
    return table;
}

void MultiColumnTableView::setColCount(unsigned count) {
    m_colCount = std::max(1u, count);
    if (getDirection() == engine::ScrollViewDirection::Both) {
        updateContentSize();
    }
}

engine::Size MultiColumnTableView::cellSize() const {
    engine::TableViewDataSource* dataSource = getDataSource();
    return dataSource ? dataSource->cellSizeForTable(const_cast<MultiColumnTableView*>(this))
                      : engine::Size();
}

bool MultiColumnTableView::linesAreRows() const {
    return getDirection() != engine::ScrollViewDirection::Horizontal;
}

void MultiColumnTableView::updateContentSize() {
    engine::Size cell = cellSize();
    unsigned items = numberOfCells();
    const engine::Size& view = getViewSize();
    const engine::Node* container = getContainer();
    // The view measured in the container's own units: a view 300 wide covers 150 units at scale 2
    // and 600 at scale 0.5.
    engine::Size scaledView(view.width / container->getScaleX(), view.height / container->getScaleY());

    engine::Size content;
    switch (getDirection()) {
        case engine::ScrollViewDirection::Horizontal:
            // Rows per column come from the unscaled view height.
            m_colCount = cellsThatFit(view.height, cell.height);
            content = engine::Size(std::max(linesFor(items, m_colCount) * cell.width, scaledView.width),
                                   m_colCount * cell.height);
            break;
        case engine::ScrollViewDirection::Both:
            content = engine::Size(std::max(m_colCount * cell.width, scaledView.width),
                                   linesFor(items, m_colCount) * cell.height);
            break;
        default:
            // The scaled width is used here, so the column count changes with the zoom: cells of
            // 100 in a view of 300 make 3 columns at scale 1 and 6 at scale 0.5.
            m_colCount = cellsThatFit(scaledView.width, cell.width);
            content = engine::Size(std::max(m_colCount * cell.width, scaledView.width),
                                   linesFor(items, m_colCount) * cell.height);
            break;
    }
    setContentSize(content);

    // The offset is put at the start only when the direction differs from the one last handled, so
    // a content update in the same direction does not set the scroll position.
    if (m_offsetDirection != getDirection()) {
        setContentOffset(linesAreRows() ? engine::Point(0, minContainerOffset().y) : engine::Point(0, 0));
        m_offsetDirection = getDirection();
    }
}

engine::Point MultiColumnTableView::offsetFromIndex(unsigned idx) const {
    engine::Size cell = cellSize();
    const engine::Size& content = getContentSize();
    float line = static_cast<float>(idx / m_colCount);
    float place = static_cast<float>(idx % m_colCount);
    if (linesAreRows()) {
        float slot = content.width / m_colCount;
        return engine::Point(place * slot + (slot - cell.width) / 2, line * cell.height);
    }
    float slot = content.height / m_colCount;
    return engine::Point(line * cell.width, place * slot + (slot - cell.height) / 2);
}

long MultiColumnTableView::indexFromOffset(const engine::Point& offset) const {
    engine::Size cell = cellSize();
    // An empty cell size would divide by zero below, and a table without items has no index to
    // give.
    if (cell.width <= 0 || cell.height <= 0 || numberOfCells() == 0) {
        return -1;
    }
    const engine::Size& content = getContentSize();
    // The half-slot margin comes off before dividing; both quotients truncate towards zero.
    long place = 0;
    long line = 0;
    if (linesAreRows()) {
        double slot = static_cast<double>(content.width) / m_colCount;
        place = static_cast<long>((offset.x - (slot - cell.width) / 2) / slot);
        line = static_cast<long>(offset.y / static_cast<double>(cell.height));
    } else {
        double slot = static_cast<double>(content.height) / m_colCount;
        place = static_cast<long>((offset.y - (slot - cell.height) / 2) / slot);
        line = static_cast<long>(offset.x / static_cast<double>(cell.width));
    }
    // A point beside the grid belongs to the nearest slot of its line.
    place = std::clamp(place, 0L, static_cast<long>(m_colCount) - 1);
    line = std::max(line, 0L);
    return line * static_cast<long>(m_colCount) + place;
}
