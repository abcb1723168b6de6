#pragma once

#include "engine/ui/TableView.h"

// The inner table of an FMultiColumnTableView, one cell per line of items. After every scroll
// it brings the content offset on its scroll axis back into the allowed range at once, so that
// content shorter than the view stays at its lowest allowed offset and no drag goes past an end.
class FMCTableView : public engine::TableView {
public:
    static FMCTableView* create(engine::TableViewDataSource* dataSource, const engine::Size& viewSize);
    const char* typeName() const override { return "FMCTableView"; }

protected:
    void onScroll() override;

private:
    bool m_clamping = false;  // the clamp's own move is under way
};
