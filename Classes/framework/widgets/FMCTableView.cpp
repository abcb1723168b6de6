#include "framework/widgets/FMCTableView.h"

#include <algorithm>

FMCTableView* FMCTableView::create(engine::TableViewDataSource* dataSource, const engine::Size& viewSize) {
    auto* table = engine::create<FMCTableView>(&FMCTableView::initWithViewSize, viewSize, nullptr);
    if (!table) {
        return nullptr;
    }
    table->setDataSource(dataSource);
    table->reloadData();
    return table;
}

void FMCTableView::onScroll() {
    if (m_clamping) {
        // The move made by the clamp below: reported as it is, never clamped again.
        engine::TableView::onScroll();
        return;
    }
    engine::Point offset = getContentOffset();
    engine::Point lowest = minContainerOffset();
    engine::Point highest = maxContainerOffset();
    engine::Point clamped = offset;
    // The lowest allowed offset wins where the content is shorter than the view.
    if (getDirection() == engine::ScrollViewDirection::Horizontal) {
        clamped.x = std::max(std::min(offset.x, highest.x), lowest.x);
    } else {
        clamped.y = std::max(std::min(offset.y, highest.y), lowest.y);
    }
    if (clamped != offset) {
        m_clamping = true;
        setContentOffset(clamped);  // scrolls again, this time within range
        m_clamping = false;
        return;
    }
    engine::TableView::onScroll();
}
