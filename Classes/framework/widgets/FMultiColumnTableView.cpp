/*
 * Shows items in a grid by acting as the data source of an inner table and passing its questions
 * on to its own source. The table asks for a line count, a line size and the cell of a line; a
 * cell holds up to one node per column, found again by its tag when the cell is reused.
 */
#include "framework/widgets/FMultiColumnTableView.h"

#include <algorithm>

FMultiColumnTableView* FMultiColumnTableView::create(FMultiColumnTableViewDataSource* dataSource,
                                                     const engine::Size& viewSize, unsigned columnCount) {
    return engine::create<FMultiColumnTableView>(&FMultiColumnTableView::initWithDataSource, dataSource,
                                                 viewSize, columnCount);
}

bool FMultiColumnTableView::initWithDataSource(FMultiColumnTableViewDataSource* dataSource,
                                               const engine::Size& viewSize, unsigned columnCount) {
    // The source and the column count must be set before the inner table is created, since
    // FMCTableView::create already reloads and may call back into this object.
    m_dataSource = dataSource;
    m_columnCount = std::max(1u, columnCount);
    m_tableView = FMCTableView::create(this, viewSize);
    if (!m_tableView) {
        return false;
    }
    m_tableView->setDirection(m_direction);
    m_tableView->setBounceable(true);
    m_tableView->setPosition(0, 0);
    addChild(m_tableView, getZOrder() + 1);
    m_tableView->reloadData();
    return true;
}

void FMultiColumnTableView::setDirection(engine::ScrollViewDirection direction) {
    m_direction = direction;
    m_tableView->setDirection(direction);
    m_tableView->reloadData();
}

void FMultiColumnTableView::setFillOrder(engine::TableViewFillOrder) {}

void FMultiColumnTableView::reloadData() {
    m_tableView->reloadData();
}

engine::Size FMultiColumnTableView::cellSizeForTable(engine::TableView*) {
    return m_dataSource ? m_dataSource->FMCDataSourceColumnSize(this) : engine::Size();
}

unsigned FMultiColumnTableView::numberOfCellsInTableView(engine::TableView*) {
    unsigned items = m_dataSource ? m_dataSource->FMCDataSourceNodeCount(this) : 0;
    // Rounds up so that a part-filled last line counts: 7 items in 3 columns give (7 + 2) / 3 = 3
    // lines, and 0 items give 2 / 3 = 0.
    return (items + m_columnCount - 1) / m_columnCount;
}

engine::TableViewCell* FMultiColumnTableView::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    engine::TableViewCell* line = table->dequeueCell();
    if (!line) {
        line = engine::TableViewCell::create();
    }
    if (!m_dataSource) {
        return line;
    }
    engine::Size lineSize = m_dataSource->FMCDataSourceColumnSize(this);
    engine::Size nodeSize = m_dataSource->FMCDataSourceNodeSize(this);
    unsigned items = m_dataSource->FMCDataSourceNodeCount(this);
    bool across = m_direction != engine::ScrollViewDirection::Horizontal;
    float share = (across ? lineSize.width : lineSize.height) / m_columnCount;
    line->setContentSize(lineSize);

    for (unsigned place = 0; place < m_columnCount; ++place) {
        int tag = kFirstPlaceTag + static_cast<int>(place);
        // This reference keeps the old node alive while the data source decides whether to refill
        // it, and through the comparison below.
        engine::RefPtr<engine::Node> reusable = line->getChildByTag(tag);
        unsigned item = idx * m_columnCount + place;
        engine::Node* node =
            item < items ? m_dataSource->FMCDataSourceNodeAtIndex(this, item, reusable.get()) : nullptr;
        // Clears the old node when another replaces it or when the place is now empty, as in a
        // part-filled last line.
        if (reusable && node != reusable.get()) {
            line->removeChild(reusable, true);
        }
        if (!node) {
            continue;
        }
        if (node->getParent() != line) {
            line->addChild(node, 0, tag);
        }
        // The node's box is centred in its share of the line, whatever its anchor point.
        engine::Point centre =
            across ? engine::Point(share * (place + 0.5f), lineSize.height / 2)
                   : engine::Point(lineSize.width / 2, lineSize.height - share * (place + 0.5f));
        // A node 80 wide with anchor x 0 and centre 50 is placed at 50 - 40 = 10; with anchor x
        // 0.5 it stays at 50.
        const engine::Point& anchor = node->getAnchorPoint();
        node->setPosition(centre.x + (anchor.x - 0.5f) * nodeSize.width,
                          centre.y + (anchor.y - 0.5f) * nodeSize.height);
    }
    return line;
}
