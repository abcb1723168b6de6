#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}  // namespace engine

class FMultiColumnTableView;

// Supplies the items of an FMultiColumnTableView.
class FMultiColumnTableViewDataSource {
public:
    virtual ~FMultiColumnTableViewDataSource() = default;
    // The size of one line of items.
    virtual engine::Size FMCDataSourceColumnSize(FMultiColumnTableView* view) = 0;
    // The size of one item's node; each node is centred in its share of the line.
    virtual engine::Size FMCDataSourceNodeSize(FMultiColumnTableView* view) = 0;
    // The node for the item. `reusable` is the node that showed another item in the same place
    // (tagged with the place's reuse tag), or null: refill and return it, or return a new node.
    virtual engine::Node* FMCDataSourceNodeAtIndex(FMultiColumnTableView* view, unsigned idx,
                                                   engine::Node* reusable) = 0;
    virtual unsigned FMCDataSourceNodeCount(FMultiColumnTableView* view) = 0;
};
