#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Handler.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/TableView.h"
#include "framework/ApiBaseTaskHelper.h"
#include "screens/common/RequestGate.h"
#include "screens/player/ContentPopUp.h"
#include "session/CatalogueRecords.h"

namespace engine {
class MenuItem;
}  // namespace engine
class CustomPopUpBox;

// The songs of one album inside the full player's albums view: a table of rows with an add and a
// play button each, and above it two buttons that play or collect the whole album.
class AlbumSongList : public engine::Layer,
                      public engine::TableViewDataSource,
                      public engine::TableViewDelegate {
public:
    static constexpr int kCollectAllTag = 100;
    static constexpr int kPlayAllTag = 200;
    static constexpr int kRowMenuTag = 123;
    static constexpr int kRowLabelTag = 456;
    static constexpr int kRowDividerTag = 789;

    static AlbumSongList* create();
    AlbumSongList();
    ~AlbumSongList() override;
    bool init() override;
    const char* typeName() const override { return "AlbumSongList"; }

    // Asks the service for the songs of the album; the list empties at once.
    void loadData(const std::string& albumId);
    // Empties the songs and reloads the table; an answer still on its way is dropped.
    void clearData();
    // Called after the list put songs into the now-playing list and started one (the full player
    // reloads its song table).
    void setOnPlayed(const engine::Handler<>& onPlayed) { m_onPlayed = onPlayed; }

    // The album buttons (invisible while the list is empty) and every row.
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacityValue() const { return m_opacityValue; }
    void setOpacityValue(uint8_t opacity) { m_opacityValue = opacity; }

    // The message box (text in UTF-8) goes onto the full player, see ContentPopUp; its OK
    // button calls closePopUpBox.
    void messagePopUpBox(const std::string& text);
    void closePopUpBox(engine::Ref* sender);

    void playAllCallback(engine::Ref* sender);
    void collectAllCallback(engine::Ref* sender);
    void addSongCallback(engine::Ref* sender);
    void playSongCallback(engine::Ref* sender);
    void onGetAlbumSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}

    // What the list shows, for its owner and its tests.
    const std::vector<AlbumSongData>& songs() const { return m_songs; }
    engine::TableView* songTable() const { return m_table.get(); }
    engine::MenuItem* playAllButton() const { return m_playAll.get(); }
    engine::MenuItem* collectAllButton() const { return m_collectAll.get(); }
    bool isWaiting() const { return m_request.isWaiting(); }
    CustomPopUpBox* popUpBox() const { return m_popUp.box(); }

private:
    // Puts the whole album at the head of the now-playing list and plays the song of that row.
    void play(size_t row);

    RequestGate m_request;
    ContentPopUp m_popUp;
    std::vector<AlbumSongData> m_songs;
    engine::RefPtr<engine::TableView> m_table;  // children of this list
    engine::RefPtr<engine::MenuItem> m_playAll;
    engine::RefPtr<engine::MenuItem> m_collectAll;
    engine::Handler<> m_onPlayed;
    uint8_t m_opacityValue = 255;
};
