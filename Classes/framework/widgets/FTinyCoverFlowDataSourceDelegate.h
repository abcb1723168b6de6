#pragma once

namespace engine {
class Node;
}  // namespace engine

class FTinyCoverFlow;

// Supplies the items of an FTinyCoverFlow and hears which one the user brought to the front.
class FTinyCoverFlowDataSourceDelegate {
public:
    virtual ~FTinyCoverFlowDataSourceDelegate() = default;
    virtual unsigned coverFlowItemCount(FTinyCoverFlow* flow) = 0;
    virtual engine::Node* coverFlowItemAtIndex(FTinyCoverFlow* flow, unsigned idx) = 0;
    virtual void coverFlowDidFocus(FTinyCoverFlow*, unsigned) {}
};
