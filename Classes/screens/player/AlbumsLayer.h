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
class Label;
}  // namespace engine
class CustomPopUpBox;
class AlbumSongList;
class MoveLineBar;

// The full player's view of the current singer's albums: a horizontal strip of album tiles with
// a marker that slides under the chosen one, and the chosen album's songs below.
class AlbumsLayer : public engine::Layer,
                    public engine::TableViewDataSource,
                    public engine::TableViewDelegate {
public:
    static constexpr int kTileTag = 123;  // the album tile in its cell

    static AlbumsLayer* create();
    AlbumsLayer();
    ~AlbumsLayer() override;
    bool init() override;
    const char* typeName() const override { return "AlbumsLayer"; }

    // Asks the service for the singer's albums; the first one's songs follow.
    void loadData(const std::string& singerId);
    // 255 while the view is shown, 30 while the full player's song list covers it.
    void setOpacity(uint8_t opacity) override;
    // Called after the view put songs into the now-playing list and started one.
    void setOnPlayed(const engine::Handler<>& onPlayed);
    // The message box (text in UTF-8) goes onto the full player, see ContentPopUp; its OK
    // button calls closePopUpBox.
    void messagePopUpBox(const std::string& text);
    void closePopUpBox(engine::Ref* sender);

    void albumSongCallback(engine::Ref* sender);
    void onGetSingerAlbumDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    // The marker follows the selected tile every frame while the view is on the stage, except for
    // the short glide to a touched tile; startFollowing() ends the glide.
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void startFollowing();

    // What the view shows, for its owner and its tests.
    const std::vector<AlbumData>& albums() const { return m_albums; }
    int selectedAlbum() const { return m_selected; }
    engine::TableView* albumTable() const { return m_table.get(); }
    MoveLineBar* marker() const { return m_marker.get(); }
    AlbumSongList* songList() const { return m_songList.get(); }
    engine::Label* emptyLabel() const { return m_emptyLabel.get(); }
    bool isWaiting() const { return m_request.isWaiting(); }
    CustomPopUpBox* popUpBox() const { return m_popUp.box(); }

private:
    uint8_t tileOpacity(unsigned idx) const;  // full for the selected album of a shown view only
    void applyTileOpacity(unsigned idx);
    float markerXFor(const engine::Node* cell) const;  // under the middle of the cell's tile
    void followSelectedTile();

    RequestGate m_request;
    ContentPopUp m_popUp;
    std::vector<AlbumData> m_albums;
    int m_selected = 0;
    engine::RefPtr<engine::TableView> m_table;  // children of this view
    engine::RefPtr<MoveLineBar> m_marker;
    engine::RefPtr<AlbumSongList> m_songList;
    engine::RefPtr<engine::Label> m_emptyLabel;
    uint8_t m_opacity = 255;
};
