#pragma once

#include <json/value.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/TableView.h"
#include "screens/common/RequestGate.h"
#include "screens/common/ScreenLayer.h"
#include "session/CatalogueRecords.h"

class CustomPopUpBox;
class FavoriteCell;
class FavoriteLayer;

// The songs of the selected playlist beside the playlist column: play-all, rename and
// delete-mode buttons, the song rows (play, and delete in delete mode) and the button that
// deletes the playlist. It slides over the playlist column; while it is there it swallows the
// touches of the content band.
class FavoriteDetails : public engine::Layer, public engine::TableViewDataSource {
public:
    static constexpr float kSongTableWidth = 510;
    static constexpr float kSongRowHeight = 56;

    // `screen` owns this panel (it is the screen's child) and outlives it.
    bool initWithScreen(FavoriteLayer* screen, int touchPriority);
    const char* typeName() const override { return "FavoriteDetails"; }

    void loadData(const std::string& playlistId);   // empties the list and asks for the songs
    void cleanData(const std::string& playlistId);  // an empty list for a playlist known to be empty
    void setPopUpBox(CustomPopUpBox* confirmBox);   // wires the box's left button to confirmCallback
    void setIsSongDelete(bool deletesSong) { m_isSongDelete = deletesSong; }
    bool getSwallow() const { return m_swallow; }
    void setSwallow(bool swallow) { m_swallow = swallow; }
    void leaveDeleteMode();

    void playAllCallback(engine::Ref* sender);
    void playSongCallback(engine::Ref* sender);  // a row's play button; its tag is the row
    void deleteCallback(engine::Ref* sender);    // a row's delete button; its tag is the row
    void deleteSongListCallback(engine::Ref* sender);
    void deleteListCallback(engine::Ref* sender);
    void editListNameCallback(engine::Ref* sender);
    void confirmCallback(engine::Ref* sender);

    void onGetPlayListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onDeletePlayListSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                  const std::string& tag);
    void onDeleteMultiListSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                   const std::string& tag);

    // The panel's requests: the screen abandons them when it leaves the stage.
    bool isWaiting() const;
    void abandonRequests();

    bool onTouchBegan(engine::Touch* touch) override;

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    const std::string& playlistId() const { return m_playlistId; }
    const std::deque<PlayListData>& songs() const { return m_songs; }
    bool isDeleteMode() const { return m_deleteMode; }
    engine::TableView* songTable() const { return m_songTable.get(); }
    engine::MenuItem* playAllButton() const { return m_playAll.get(); }
    engine::MenuItem* editNameButton() const { return m_editName.get(); }
    engine::MenuItem* deleteModeButton() const { return m_deleteSongs.get(); }
    engine::MenuItem* deletePlaylistButton() const { return m_deletePlaylist.get(); }

private:
    std::vector<NowPlayingListData> nowPlayingEntries() const;
    void askToConfirm(const char* questionBig5, const std::string& name);
    void reloadSongs();

    FavoriteLayer* m_screen = nullptr;  // the owner, see initWithScreen
    std::string m_playlistId;
    std::deque<PlayListData> m_songs;  // in the order shown
    bool m_deleteMode = false;
    bool m_swallow = false;
    bool m_isSongDelete = false;  // what the confirm box deletes: a song or the playlist
    size_t m_deleteIndex = 0;
    std::string m_deleteProductCode;

    engine::RefPtr<engine::TableView> m_songTable;  // children of the panel
    engine::RefPtr<engine::MenuItem> m_playAll;
    engine::RefPtr<engine::MenuItem> m_editName;
    engine::RefPtr<engine::MenuItem> m_deleteSongs;
    engine::RefPtr<engine::MenuItem> m_deletePlaylist;
    engine::RefPtr<CustomPopUpBox> m_confirmBox;  // the screen's child

    RequestGate m_songsRequest;
    RequestGate m_deleteRequest;
};

// The full-screen panel that names a new playlist: a playlist tile whose name is typed. A touch
// outside the tile or the back key closes it; the session's navigation lock is set while it is
// open.
class NewFavoriteList : public engine::LayerColor, public engine::EditBoxDelegate {
public:
    // `screen` owns this panel (it is the screen's child) and outlives it.
    bool initWithScreen(FavoriteLayer* screen);
    const char* typeName() const override { return "NewFavoriteList"; }

    void setVisible(bool visible) override;  // opening empties the name and opens the editor

    void editBoxEditingDidBegin(engine::EditBox* editBox) override;
    void editBoxTextChanged(engine::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(engine::EditBox* editBox) override;
    void inputBoxReturn(engine::EditBox* editBox) { editBoxReturn(editBox); }
    void onNewMultiPlayListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void keyBackClicked() override;

    bool isWaiting() const { return m_request.isWaiting(); }
    void abandonRequest() { m_request.abandon(); }
    FavoriteCell* cell() const { return m_cell.get(); }

private:
    FavoriteLayer* m_screen = nullptr;  // the owner, see initWithScreen
    engine::RefPtr<FavoriteCell> m_cell;
    engine::Point m_touchStart;
    std::string m_name;
    RequestGate m_request;
};

// The playlist screen (content 5 of the main scene): the user's playlists on the service as a
// column of tiles, the songs of the selected one in a panel beside it, and a panel that makes a
// new one. Every change goes to the service; results show on the session's add-result card.
class FavoriteLayer : public ScreenLayer, public engine::TableViewDataSource, public engine::EditBoxDelegate {
public:
    static constexpr int kCellTag = 123;
    static constexpr int kFirstShow = 3;        // playlists with their info before the first draw
    static constexpr int kMaxInfoRequests = 4;  // playlist-info requests in flight at once
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kSlideDistance = 350;
    static constexpr float kResultFadeSeconds = 1.75f;

    static bool isFavoriteLayer;  // true while the screen is on stage

    FavoriteLayer();
    ~FavoriteLayer() override;
    bool init() override;  // through engine::create<FavoriteLayer>(&FavoriteLayer::init)
    const char* typeName() const override { return "FavoriteLayer"; }

    void onEnter() override;
    void onExit() override;
    bool clippingRect(engine::Rect& rect) const override;

    void listItemCallback(engine::Ref* sender);  // a playlist tile; its tag is the index
    void createNewFavoriteList(engine::Ref* sender);
    void cancelCallback(engine::Ref* sender);    // the confirm box's right button
    void driftingCallback(engine::Ref* sender);  // the slide toggle, already switched

    void editBoxTextChanged(engine::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(engine::EditBox* editBox) override;
    void inputBoxReturn(engine::EditBox* editBox) { editBoxReturn(editBox); }

    void onGetMultiPlayListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onGetMultiPlayListInfo(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onModifyMultiPlayListNameDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                       const std::string& tag);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    // Used by the two panels.
    void startRename();  // scrolls the selected tile into sight and opens its name editor
    void askToDeleteSelected();
    void desCellSongListCount();  // the selected playlist lost a song
    void playlistDeleted();       // the service deleted the selected playlist
    void playlistCreated(const MultiPlayListData& playlist);
    void slideBack();  // the details panel back at its place beside the column
    void showResult(const char* titleBig5, const std::string& message);
    void showFailure(
        const std::string& text);  // a failed request: the message, and a reload on the next visit
    void startDownload(size_t index);
    int checkListID(int index) const;  // the index clamped to the playlists
    FavoriteCell* getSelectedCell() const;
    const MultiPlayListData& selectedPlaylist() const { return m_selected; }
    int selectedIndex() const { return m_selectedIndex; }
    CustomPopUpBox* confirmBox() const { return m_confirmBox.get(); }

    bool isWaiting() const;
    engine::TableView* playlistTable() const { return m_table.get(); }
    FavoriteDetails* details() const { return m_details.get(); }
    NewFavoriteList* newListPanel() const { return m_newList.get(); }
    engine::MenuItemToggle* slideToggle() const { return m_slideToggle.get(); }
    engine::MenuItem* addButton() const { return m_addButton.get(); }

private:
    void loadPlaylists();
    void select(int index);  // makes the playlist selected and keeps a copy of it
    void redrawCell(int index);
    void applySlideLeft();   // the end of a slide over the column
    void applySlideRight();  // the end of a slide back
    void scrollToSelected();
    void requestMoreInfo();
    void openSelectedEditor();
    void resetSlide();

    engine::RefPtr<engine::TableView> m_table;  // children of the screen
    engine::RefPtr<FavoriteDetails> m_details;
    engine::RefPtr<engine::MenuItemToggle> m_slideToggle;
    engine::RefPtr<CustomPopUpBox> m_confirmBox;
    engine::RefPtr<NewFavoriteList> m_newList;
    engine::RefPtr<engine::MenuItem> m_addButton;

    bool m_firstLoad = true;
    int m_selectedIndex = 0;
    MultiPlayListData m_selected;  // the playlist the selection shows
    std::string m_editName;
    bool m_dimSelection = false;
    bool m_drawn = false;  // the column shows its tiles
    int m_infoSent = 0;
    int m_infoAnswered = 0;
    int m_infoInFlight = 0;
    int m_playlistCount = 0;

    RequestGate m_listRequest;
    RequestGate m_renameRequest;
    std::vector<std::unique_ptr<RequestGate>> m_infoRequests;  // one per playlist
};
