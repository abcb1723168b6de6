#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "screens/common/ScreenLayer.h"
#include "screens/tiles/MoveLineBar.h"
#include "session/CatalogueRecords.h"

class MyMenu;

// The recommendations content of the main scene: a vertical strip of banners on the left, one
// per entry of the session's recommended list, with a marker beside the selected one; on the
// right the entry's title, its text and its songs (or videos), with "play all" and "collect
// all" for an entry of songs. The selected entry is the session's recommendation index, which
// a start action may have set before the screen is shown. The lists change after a sign-in, so
// the strip and the entry are read from the session on every entry to the stage.
class RecommendLayer : public ScreenLayer,
                       public engine::TableViewDataSource,
                       public engine::TableViewDelegate {
public:
    static constexpr float kCellWidth = 180;
    static constexpr float kCellHeight = 179;

    RecommendLayer() : ScreenLayer(true) {}
    bool init() override;  // through engine::create<RecommendLayer>(&RecommendLayer::init)
    const char* typeName() const override { return "RecommendLayer"; }

    void onEnter() override;
    void onExit() override;

    // Every frame while following: keeps the marker beside the selected banner as the strip
    // scrolls.
    void update(float dt) override;
    void startFollowing(engine::Node* sender);
    // Shows entry `index` of the recommended list on the right; an index outside the list
    // empties it.
    void loadData(int index);

    void playAllCallback(engine::Ref* sender);
    void addAllCallback(engine::Ref* sender);
    void playSongCallback(engine::Ref* sender);  // a row's play button; its tag is the row
    void addCallback(engine::Ref* sender);       // a row's add button; its tag is the row

    // Puts the entry's songs (its audio contents, in their order) at the head of the
    // now-playing list.
    static void addAllDataToNowPlayingList(const std::vector<EventContent>& contents);

    // Banner table data source and delegate.
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    int getSelectedIndex() const { return m_selectedIndex; }
    engine::TableView* getTableView() const { return m_tableView.get(); }
    MoveLineBar* getMarker() const { return m_marker.get(); }
    engine::Label* getTitleLabel() const { return m_title.get(); }
    engine::ScrollView* getDetails() const { return m_details.get(); }
    const std::vector<EventContent>& getContents() const { return m_contents; }
    // The marker's y for the banner now selected: level with the banner's centre.
    float markerYForSelection() const;

private:
    void createTable();
    void fillCell(engine::TableViewCell* cell, unsigned idx) const;
    void redrawCell(int index);
    float bannerY(int index) const;  // in the table's content
    void scrollSelectionToTop();
    void placeRows(engine::Node* container, MyMenu* menu, float y);
    // A press on a button of the details counts only for a touch that began inside the content
    // band and inside the details window (a button scrolled out of sight still lies beyond it).
    bool detailsPressCounts() const;
    // The pressed row button's content, or null when the press does not count.
    const EventContent* pressedContent(engine::Ref* sender) const;
    void openAddToPlaylist(const std::string& initialName, const std::string& products,
                           const std::string& message, const std::string& title);

    engine::RefPtr<engine::TableView> m_tableView;  // created on the first entry; also a child
    engine::RefPtr<engine::Label> m_title;          // also a child
    engine::RefPtr<engine::ScrollView> m_details;   // also a child
    engine::RefPtr<MoveLineBar> m_marker;           // also a child
    std::vector<EventContent> m_contents;           // of the entry shown
    std::string m_entryTitle;                       // in full; the label may shorten it
    int m_selectedIndex = -1;                       // -1: nothing selected (an empty list)
};
