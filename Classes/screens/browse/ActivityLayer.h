#pragma once

#include <string>
#include <vector>

#include "engine/base/Handler.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "screens/common/ScreenLayer.h"
#include "session/CatalogueRecords.h"

namespace engine {
class Label;
class MenuItem;
class MenuItemToggle;
}  // namespace engine
class MoveLineBar;

// The now-playing entries of an event's audio contents, in the event's order (videos are left
// out: they never enter the now-playing list).
std::vector<NowPlayingListData> nowPlayingEntriesOf(const std::vector<EventContent>& contents);
// Puts the event's audio contents at the head of the now-playing list in the event's order.
void addAllDataToNowPlayingList(const std::vector<EventContent>& contents);

// The contents of the selected event as rows: a number and a name, a play button, and for an
// audio content an add button. The rows only report which content was pressed.
class ActivitySongList : public engine::Layer, public engine::TableViewDataSource {
public:
    using RowHandler = engine::Handler<int>;  // the row's index

    bool init() override;
    const char* typeName() const override { return "ActivitySongList"; }

    // Shows these contents, from the top.
    void setData(const std::vector<EventContent>& contents);
    void setRowHandlers(const RowHandler& onPlay, const RowHandler& onAdd);

    void addCallback(engine::Ref* sender);
    void playSongCallback(engine::Ref* sender);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    engine::TableView* table() const { return m_table.get(); }
    const std::vector<EventContent>& contents() const { return m_contents; }

private:
    engine::RefPtr<engine::TableView> m_table;  // also a child of the list
    std::vector<EventContent> m_contents;
    RowHandler m_onPlay;
    RowHandler m_onAdd;
};

// The events screen: a strip of event banners with a marker under the selected one, and below
// it the selected event's details (time, method, prizes) or its songs and videos, switched by a
// toggle. Songs are played or added to a playlist one by one or all together; a video content
// plays in the host's video player.
class ActivityLayer : public ScreenLayer,
                      public engine::TableViewDataSource,
                      public engine::TableViewDelegate {
public:
    static constexpr float kMarkerOffset = 90;
    static constexpr float kSwitchDistance = 300;
    static constexpr float kSwitchDuration = 0.25f;
    static constexpr float kMarkerMove = 0.1f;

    ActivityLayer() : ScreenLayer(true) {}
    bool init() override;
    const char* typeName() const override { return "ActivityLayer"; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;  // the marker follows the selected banner
    void OnClick(engine::Ref* sender) override;

    // Shows event `index` of the session's promotional events; false for an index outside it.
    bool loadData(int index);
    void startFollowing();

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    // What the screen shows, for its tests.
    int selectedIndex() const { return m_selected; }
    const PromoEventData& shownEvent() const { return m_event; }
    engine::TableView* bannerTable() const { return m_banners.get(); }
    ActivitySongList* songList() const { return m_songList.get(); }
    engine::ScrollView* details() const { return m_details.get(); }
    MoveLineBar* marker() const { return m_marker.get(); }
    engine::Label* title() const { return m_title; }
    engine::MenuItemToggle* switchButton() const { return m_switch; }
    engine::MenuItem* playAllButton() const { return m_playAll; }
    engine::MenuItem* collectAllButton() const { return m_collectAll; }
    // The x the marker stands at under banner `index` now, or false while that cell is not shown.
    bool markerXFor(int index, float& x) const;

private:
    void createBannerTable();
    void showBanners();  // the table reloaded, the selection clamped to the list and shown
    void clearEvent();
    void fillDetails();
    void switchPanels(bool showSongs);

    void playAll();
    void collectAll();
    void playRow(int row);
    void addRow(int row);
    void playContentsFrom(const EventContent& start);
    void playAsVideo(const EventContent& video);

    // Layout nodes (the tree owns them).
    engine::Label* m_title = nullptr;
    engine::Node* m_splitLine = nullptr;
    engine::MenuItemToggle* m_switch = nullptr;
    engine::MenuItem* m_playAll = nullptr;
    engine::MenuItem* m_collectAll = nullptr;
    engine::Node* m_playAllIOS = nullptr;  // optional, hidden
    engine::Node* m_collectAllIOS = nullptr;

    engine::RefPtr<engine::TableView> m_banners;  // made on the first entry; a child of the screen
    engine::RefPtr<engine::ScrollView> m_details;
    engine::RefPtr<ActivitySongList> m_songList;
    engine::RefPtr<MoveLineBar> m_marker;
    PromoEventData m_event;
    int m_selected = -1;
};
