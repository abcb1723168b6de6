#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/ui/TableView.h"
#include "screens/browse/OpenTileList.h"
#include "screens/browse/TileWall.h"
#include "screens/common/RequestGate.h"
#include "screens/common/ScreenLayer.h"
#include "session/CatalogueRecords.h"
#include "session/DataManager.h"

namespace engine {
class Action;
class Label;
}  // namespace engine
class BannerButton;

// The first screen: a wall of album tiles in three columns, by default the hot albums with the
// promotion-event banners in the right column, or the new albums of a language category picked
// on the category page. Touching a tile opens the album in place (the columns slide aside, a
// frame marks the tile and the album's songs slide in) with buttons to play all songs or add
// them all to a playlist; a tile's play icon plays the whole album without opening it.
class NewAlbumLayer : public ScreenLayer, public engine::TableViewDataSource {
public:
    static constexpr int kTileActionTag = 123;  // the open / switch / close animation on the opening tile
    static constexpr int kHotAlbumTag = 4;      // the category tag of the hot albums
    static const char* const kHotAlbumCode;     // "newSong"

    NewAlbumLayer();
    ~NewAlbumLayer() override;
    bool init() override;
    const char* typeName() const override { return "NewAlbumLayer"; }

    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;
    void OnClick(engine::Ref* sender) override;  // "playAllButton(IOS)", "collectButton(IOS)"

    void switchPageCallback(engine::Ref* sender);
    void catagoryCallback(engine::Ref* sender);
    void LeftViewActionCallback(engine::Ref* sender);
    void MiddleViewActionCallback(engine::Ref* sender);
    void RightViewActionCallback(engine::Ref* sender);
    void playAllAlbumCallback(engine::Ref* sender);
    void bannerCallback(engine::Ref* sender);
    void addCallback(engine::Ref* sender);
    void playSongCallback(engine::Ref* sender);

    void loadCatagoryData(const std::string& code);
    void loadNewAlbumData();
    void loadHotAlbumData();
    void loadAlbumSongData(const std::string& albumId, const std::string& albumName,
                           const std::string& singerName);

    void onGetNewAlbumDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onGetHotAlbumDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onGetAlbumSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onGetAlbumSongProductCodeDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                       const std::string& tag);

    // The column sizes of a hot wall of `hotAlbums` tiles beside `events` banners.
    static int hotWallColumnSize(int hotAlbums, int events);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    // What the screen shows, for its owner and its tests.
    const std::vector<AlbumData>& albums() const { return m_albums; }
    const std::vector<AlbumSongData>& songs() const { return m_songs; }
    const std::string& category() const { return m_category; }
    bool isHotWall() const { return m_hotAlbumMode; }
    int openIndex() const { return m_openIndex; }
    bool isAlbumOpen() const { return m_albumOpen; }
    bool isWaiting() const;
    const std::vector<engine::RefPtr<AlbumButton>>& tiles() const { return m_tiles; }
    const std::vector<engine::RefPtr<BannerButton>>& banners() const { return m_banners; }
    myScrollView* wallView() const { return m_wall.view(); }
    engine::TableView* songTable() const { return m_songList.table(); }
    engine::Menu* categoryMenu() const { return m_pages.menu(); }
    engine::MenuItemToggle* pageToggle() const { return m_pages.toggle(); }
    engine::MenuItem* playAllButton() const { return m_playAll; }
    engine::MenuItem* collectButton() const { return m_collect; }
    AlbumButton* openingTile() const { return m_openingTile.get(); }

private:
    void setToggleEnabled(bool enabled);

    // Puts the album view back to closed at once: columns, frames, song list, navigation.
    void resetAlbumView();
    // Forgets the opening and next tiles and the animation saved for the opening tile.
    void forgetTiles();
    void clearWall();  // the albums, tiles, banners and the song list
    void resetColumns(int size);
    AlbumButton* addAlbumTile(int index, int pattern, int column);
    void finishWall();  // container and content size, top offset, first picture download
    // The hidden mask may stay hidden: the exit box no longer needs to show it again.
    void dropLoadingMask();
    // Drops the answer of the album being opened or switched to (back key, leaving the stage).
    void giveUpLoadingAlbum();
    void answerFailed();

    void onAlbumTile(engine::Ref* sender, int openKind);
    AlbumButton* tileOf(engine::Ref* sender) const;  // a tile of the wall accepting touches, or null
    void closeAlbum();
    engine::Node* openFrameFor(int index) const;
    void showAlbumNames(const std::string& albumName, const std::string& singerName);
    void showSongs(const std::vector<AlbumSongData>& songs);

    // Steps of the open, switch and close animations, run in order on the opening tile.
    void ScrollViewOpenCallback();
    void ScrollViewCloseCallback();
    void StateChangeCallback();
    void reloadSongListCallback();
    void moveColumnsAside();
    void moveColumnsBack();
    void showSongList();
    void hideSongList();
    engine::Action* runOnTile(AlbumButton* tile, engine::Action* action);

    bool songListUsable() const;
    void playFromSong(size_t index);
    // Opens the add-to-playlist scene for a signed-in user, the sign-in box for a guest.
    void addToPlaylist(const std::string& initialName, const std::string& products,
                       const std::string& message, const char* title);

    RequestGate m_wallRequest;  // hot or new albums
    RequestGate m_songRequest;  // the songs of the album being opened
    RequestGate m_playRequest;  // the songs of an album played from its tile

    // Layout nodes (the tree owns them).
    engine::Node* m_wallHolder = nullptr;      // "NewAlbumList"
    engine::Node* m_categoryHolder = nullptr;  // "LanguageLayer"
    engine::Node* m_songHolder = nullptr;      // "AlbumSongList"
    engine::Label* m_wallName = nullptr;       // "bgword"
    engine::Label* m_albumName = nullptr;
    engine::Label* m_singerName = nullptr;
    engine::MenuItem* m_playAll = nullptr;
    engine::MenuItem* m_collect = nullptr;
    engine::MenuItem* m_playAllIOS = nullptr;  // optional
    engine::MenuItem* m_collectIOS = nullptr;  // optional

    WallPages m_pages;
    OpenTileList m_songList;
    TileWall m_wall;

    std::vector<AlbumData> m_albums;
    std::vector<AlbumSongData> m_songs;                // shown in the song table
    std::vector<AlbumSongData> m_pendingSongs;         // of the album being switched to
    std::vector<engine::RefPtr<AlbumButton>> m_tiles;  // the columns own them too
    std::vector<engine::RefPtr<BannerButton>> m_banners;
    std::string m_category;
    bool m_hotAlbumMode = true;

    int m_openIndex = -1;
    int m_nextIndex = -1;
    int m_openKind = 1;  // 1 left, 2 middle, 3 right column
    bool m_albumOpen = false;
    bool m_switching = false;
    engine::RefPtr<AlbumButton> m_openingTile;
    engine::RefPtr<AlbumButton> m_nextTile;
    float m_savedOffsetY = 0;
    float m_scrollDuration = 0;
    bool m_firstEntryDone = false;
    bool m_categoryLoaded = true;
    WallStage m_stage;
};
