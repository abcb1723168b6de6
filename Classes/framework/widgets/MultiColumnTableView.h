#pragma once

#include "engine/ui/TableView.h"

// A table view in which every cell is one item and the cells stand in several columns (or,
// scrolling sideways, in several rows). The data source gives one cell size for the whole
// table. A vertical table takes as many columns as fit across the view, a horizontal one as many
// rows as fit into its height, at least one; a table scrolling both ways keeps the column count
// it is given. Cells are centred in their slots, which share the content width (or height).
class MultiColumnTableView : public engine::TableView {
public:
    static MultiColumnTableView* create(engine::TableViewDataSource* dataSource,
                                        const engine::Size& viewSize);
    static MultiColumnTableView* create(engine::TableViewDataSource* dataSource, const engine::Size& viewSize,
                                        engine::Node* container);
    const char* typeName() const override { return "MultiColumnTableView"; }

    // Items per line; at least 1. Only a table scrolling both ways keeps it: the others work it
    // out again at the next content update.
    void setColCount(unsigned count);
    unsigned getColCount() const { return m_colCount; }

protected:
    void updateContentSize() override;
    engine::Point offsetFromIndex(unsigned idx) const override;
    long indexFromOffset(const engine::Point& offset) const override;

private:
    engine::Size cellSize() const;
    bool linesAreRows() const;  // false when the lines are columns (horizontal tables)

    unsigned m_colCount = 1;
    engine::ScrollViewDirection m_offsetDirection = engine::ScrollViewDirection::None;
};
