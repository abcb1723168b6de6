#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"
#include "engine/ui/TableView.h"
#include "framework/widgets/FMCTableView.h"
#include "framework/widgets/FMultiColumnTableViewDataSource.h"

// The grid widget of the layout files: an inner table whose cells are lines of `columnCount`
// items taken from the data source.
class FMultiColumnTableView : public engine::Node, public engine::TableViewDataSource {
public:
    // Reuse tag of the first place in a line; the place of column c is tagged kFirstPlaceTag + c.
    static constexpr int kFirstPlaceTag = 1000;

    // `dataSource` is an engine object, held weakly; without one, or once it has gone, the grid
    // has no items. A column count below 1 gives 1.
    static FMultiColumnTableView* create(FMultiColumnTableViewDataSource* dataSource,
                                         const engine::Size& viewSize, unsigned columnCount);
    const char* typeName() const override { return "FMultiColumnTableView"; }

    void setDirection(engine::ScrollViewDirection direction);
    engine::ScrollViewDirection getDirection() const { return m_direction; }
    // Lines always fill from the top; the order is accepted for the layout format's sake.
    void setFillOrder(engine::TableViewFillOrder order);
    unsigned getColumnCount() const { return m_columnCount; }
    FMCTableView* getTableView() const { return m_tableView.get(); }
    // Asks the data source again for its items.
    void reloadData();

    // The inner table's data source: one cell per line.
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

private:
    bool initWithDataSource(FMultiColumnTableViewDataSource* dataSource, const engine::Size& viewSize,
                            unsigned columnCount);

    engine::ScrollViewDirection m_direction = engine::ScrollViewDirection::Vertical;
    engine::RefPtr<FMCTableView> m_tableView;  // also a child of this node
    unsigned m_columnCount = 1;
    engine::WeakRef<FMultiColumnTableViewDataSource> m_dataSource;
};
