#pragma once

#include "engine/scene/Node.h"

namespace engine {

// One row (or column) of a table view. Cells scrolled out of sight go to the table's reuse
// queue; the data source takes them back with TableView::dequeueCell() and refills them.
class TableViewCell : public Node {
public:
    static constexpr unsigned kInvalidIndex = ~0u;

    TableViewCell() = default;
    static TableViewCell* create();
    const char* typeName() const override { return "TableViewCell"; }

    unsigned getIdx() const { return m_idx; }
    void setIdx(unsigned idx) { m_idx = idx; }
    // Called when the cell leaves the table: it no longer stands for any index.
    virtual void reset() { m_idx = kInvalidIndex; }

private:
    unsigned m_idx = kInvalidIndex;
};

}  // namespace engine
