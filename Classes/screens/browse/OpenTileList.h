#pragma once

#include <string>

#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class Node;
class TableView;
class TableViewCell;
class TableViewDataSource;
}  // namespace engine

// The list that slides in beside an open wall tile (an album's songs, a concert's sections): a
// table in a holder of the screen's layout. The holder is placed by its bottom centre; shown it
// fills the space the columns leave, hidden it stands just right of the screen.
class OpenTileList {
public:
    static constexpr float kSlideSeconds = 0.25f;

    OpenTileList();
    ~OpenTileList();  // out of line: the table is only declared here

    // Puts the holder at its hidden place and adds the table of `rows` to it.
    void build(engine::Node* holder, engine::TableViewDataSource* rows);
    engine::TableView* table() const { return m_table.get(); }

    void reloadFromTop();  // rows asked again, the first one at the top
    void slideIn();
    void slideOut();
    void hideNow();  // stops a slide and puts the list at its hidden place

    // A recycled row emptied for reuse, or a new one.
    static engine::TableViewCell* emptyRow(engine::TableView* table);
    // "n. name" for row `idx`: the name shortened to `nameWidth` on its own, so that the room left
    // for the number keeps it from being shortened again within `labelWidth`.
    static engine::Label* numberedName(unsigned idx, const std::string& name, float nameWidth,
                                       float labelWidth);
    static void underline(engine::TableViewCell* row);  // the line along the bottom of the row

private:
    engine::Node* m_holder = nullptr;  // the screen's layout tree owns it
    engine::RefPtr<engine::TableView> m_table;
};
