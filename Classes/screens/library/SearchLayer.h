#pragma once

#include <json/value.h>

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableView.h"
#include "framework/widgets/FMultiColumnTableViewDataSource.h"
#include "screens/common/RequestGate.h"
#include "screens/common/ScreenLayer.h"
#include "session/DataManager.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
}  // namespace engine
class FMultiColumnTableView;
class SearchLayer;

// One result section of the search screen: singers or albums as a grid of tiles, songs as a
// list of rows with add and play buttons. It shows the session's search list of its kind and
// the "nothing found" text while that list is empty; its owner, the search screen, pages it.
class SearchSection : public engine::LayerColor,
                      public engine::TableViewDataSource,
                      public engine::TableViewDelegate,
                      public FMultiColumnTableViewDataSource {
public:
    enum Kind { kAlbums = 1, kSingers = 2, kSongs = 3 };  // also the tags of the more buttons

    // `owner` is the search screen, this section's parent.
    bool initWithKind(Kind kind, SearchLayer* owner);
    const char* typeName() const override { return "SearchSection"; }

    void loadData();  // reloads the table, scrolled to the top
    Kind kind() const { return m_kind; }
    size_t itemCount() const;
    engine::ScrollView* table() const;
    engine::Label* emptyText() const { return m_emptyText; }
    void setViewHeight(float height);
    float collapsedViewHeight() const;

    // Song list.
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void scrollViewDidScroll(engine::ScrollView* view) override;
    // Singer and album grids.
    engine::Size FMCDataSourceColumnSize(FMultiColumnTableView* view) override;
    engine::Size FMCDataSourceNodeSize(FMultiColumnTableView* view) override;
    engine::Node* FMCDataSourceNodeAtIndex(FMultiColumnTableView* view, unsigned idx,
                                           engine::Node* reusable) override;
    unsigned FMCDataSourceNodeCount(FMultiColumnTableView* view) override;

private:
    void fillSongRow(engine::TableViewCell* cell, unsigned idx);
    engine::Node* makeTile(unsigned idx);

    Kind m_kind = kSongs;
    SearchLayer* m_owner = nullptr;                    // the parent
    engine::RefPtr<engine::TableView> m_songTable;     // songs; also a child
    engine::RefPtr<FMultiColumnTableView> m_tileGrid;  // singers and albums; also a child
    engine::Label* m_emptyText = nullptr;              // a child
};

// The search result screen (content 6 of the main scene): singers, albums and songs of the
// keyword the main scene searched, stacked. Each section's more button expands it over the
// screen, which fetches a larger page; an expanded section fetches further pages when it is
// scrolled to its end. Songs are played or added to a playlist from their rows; a singer or
// album tile opens its drill-down screen.
class SearchLayer : public ScreenLayer {
public:
    static constexpr int kNoneExpanded = 0;
    static constexpr int kMoreSpriteTag = 123;
    static constexpr int kBackSpriteTag = 124;
    static constexpr int kIndicatorTag = 100;

    SearchLayer();
    ~SearchLayer() override;
    bool init() override;
    const char* typeName() const override { return "SearchLayer"; }
    void onEnter() override;
    void onExit() override;

    // The main scene's start of a search: the keyword this screen pages with; answers of
    // section requests made for an earlier keyword are dropped from now on, and the
    // session's abandoned-search flags are cleared.
    void setKeyword(const std::string& keyword);
    void loadData();                   // shows the session's search lists
    void reset();                      // everything back to three collapsed, empty sections
    void setEnableLayer(int section);  // expands the section, or collapses the expanded one
    void menuCallback(engine::Ref* sender);
    void goBackCallback(engine::Ref* sender);
    // The function menu marks the content now shown, or nothing for the screens it has no entry for.
    static void highlightShownContent();

    void onGetSearchSingerResultDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                     const std::string& tag);
    void onGetSearchAlbumResultDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                    const std::string& tag);
    void onGetSearchSongResultDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                   const std::string& tag);
    void onGetAlbumSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onGetSingerAlbumDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);

    // Called by the sections.
    void maybeLoadMore(SearchSection::Kind kind);      // at the end of an expanded section
    void releasePagingHold(SearchSection::Kind kind);  // the user scrolls it again
    void addSongCallback(engine::Ref* sender);
    void playSongCallback(engine::Ref* sender);
    void singerTileCallback(engine::Ref* sender);
    void albumTileCallback(engine::Ref* sender);

    SearchSection* section(SearchSection::Kind kind) const { return state(kind).layer.get(); }
    engine::MenuItem* moreButton(SearchSection::Kind kind) const { return state(kind).more; }
    engine::MenuItem* backButton() const { return m_back; }
    engine::Node* loadMoreIndicator() const { return m_indicator; }
    bool isLoadingMore(SearchSection::Kind kind) const { return state(kind).loadingMore; }
    bool isWaiting(SearchSection::Kind kind) const { return state(kind).gate.isWaiting(); }
    bool isOpeningDrillDown() const { return m_albumSongs.isWaiting() || m_singerAlbums.isWaiting(); }
    // What the chosen album tile remembered for the album page: image key, name and singer.
    const AlbumData& chosenAlbum() const { return m_chosenAlbum; }
    const SingerData& chosenSinger() const { return m_chosenSinger; }

private:
    struct SectionState {
        engine::RefPtr<SearchSection> layer;
        engine::MenuItem* more = nullptr;  // its menu (a child of the section) owns it
        engine::Menu* menu = nullptr;      // a child of the section
        RequestGate gate;                  // the request of the current keyword's page
        bool loadingMore = false;          // a further page is on its way
        bool expandedLoaded = false;       // the larger page of the expanded view has arrived
        bool pagingHeld = false;           // a page brought nothing: no more until the user scrolls
        engine::Point savedPosition;
    };

    SectionState& state(SearchSection::Kind kind) { return m_sections[kind - 1]; }
    const SectionState& state(SearchSection::Kind kind) const { return m_sections[kind - 1]; }
    void buildSection(SearchSection::Kind kind, const char* caption);
    void placeSections();
    void requestPage(SearchSection::Kind kind, int count);
    void showSprites(SectionState& section, bool expanded);
    void showIndicator(bool shown);
    void spin(float dt);
    // Ends a section's answer: reload, indicator hidden, rows received after the old end.
    void finishPage(SearchSection::Kind kind, size_t received, bool failed);
    // The singers' or albums' answer, when still wanted: the total under `totalKey` stored by
    // `setTotal`, each object under `listKey` handed to `add`; then the page is finished.
    void readPage(SearchSection::Kind kind, API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                  const char* totalKey, const char* listKey, void (DataManager::*setTotal)(unsigned),
                  const std::function<void(DataManager&, const Json::Value&)>& add);
    // True when the press began in a band where the section's rows and tiles take presses.
    bool pressAllowed(SearchSection::Kind kind) const;
    // A tile press that opens a page: true when the index is in the list; the pictures then wait
    // while the page's answer comes.
    bool beginsDrillDown(SearchSection::Kind kind, int index);

    SectionState m_sections[3];
    std::string m_keyword;
    engine::MenuItem* m_back = nullptr;        // its menu, a child, owns it
    engine::Sprite* m_indicator = nullptr;     // a child
    engine::Label* m_indicatorText = nullptr;  // a child
    int m_spinnerTick = 0;
    RequestGate m_albumSongs;    // the songs of a touched album tile
    RequestGate m_singerAlbums;  // the albums of a touched singer tile
    AlbumData m_chosenAlbum;
    SingerData m_chosenSinger;
    DataManager::DownloadQueue m_parkedDownloads;
};
