#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Layer.h"
#include "framework/widgets/FTinyCoverFlowDataSourceDelegate.h"

// A row of item nodes with one in focus: the focused item stands full size in the middle, its
// neighbours smaller beside it. Dragging sideways moves the row; on release the item nearest
// the middle takes the focus. Everything is clipped to the flow's box. Without a data source,
// or with no items, it shows only its own children and lets touches through.
class FTinyCoverFlow : public engine::Layer {
public:
    // `dataSourceDelegate` is an engine object, held weakly; it may be null.
    static FTinyCoverFlow* create(const engine::Size& size,
                                  FTinyCoverFlowDataSourceDelegate* dataSourceDelegate);
    const char* typeName() const override { return "FTinyCoverFlow"; }

    // Asks the data source again for its items; the focus stays where it was, within range.
    void reloadData();
    unsigned getFocusIndex() const { return m_focusIndex; }
    void setFocusIndex(unsigned idx);  // kept within the items
    size_t getItemCount() const { return m_items.size(); }
    engine::Node* getItem(unsigned idx) const { return idx < m_items.size() ? m_items[idx].get() : nullptr; }

    bool clippingRect(engine::Rect& rect) const override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

private:
    bool initWithSize(const engine::Size& size, FTinyCoverFlowDataSourceDelegate* dataSourceDelegate);
    float itemSpacing() const;
    // Places every item for a row moved by `shift` items (positive towards later items).
    void layoutItems(float shift);

    std::vector<engine::RefPtr<engine::Node>> m_items;  // also children of the flow
    unsigned m_focusIndex = 0;
    float m_dragShift = 0;  // items the finger has moved the row by
    engine::WeakRef<FTinyCoverFlowDataSourceDelegate> m_dataSourceDelegate;
};
