#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "screens/common/RequestGate.h"
#include "screens/common/ScreenLayer.h"
#include "screens/tiles/MoveLineBar.h"
#include "session/CatalogueRecords.h"

namespace engine {
class Label;
class MenuItem;
}  // namespace engine
class SearchLayer;

// One singer's albums (content 8 of the main scene), opened from a singer tile of the search
// results: the session's search-singer albums as a column of covers with a bar beside the
// selected one, and the selected album's songs as rows to play or add to a playlist, with
// buttons that play or collect them all. The back button is the search screen's.
class SearchSingerAlbum : public ScreenLayer,
                          public engine::TableViewDataSource,
                          public engine::TableViewDelegate {
public:
    static constexpr int kHighlightTag = 1;
    static constexpr float kBarFollowPause = 0.1f;  // after a touched cell the bar slides, then follows

    SearchSingerAlbum() : ScreenLayer(true) {}
    // `search` is the search screen, whose back handler the back button runs.
    bool initWithSearch(SearchLayer* search);
    const char* typeName() const override { return "SearchSingerAlbum"; }
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;  // the bar follows the selected cell

    // A new list of albums is coming (a new singer or a new search): its first album is the one
    // that will be selected.
    void resetSelection() {
        m_selected = 0;
        m_newList = true;
    }
    // Selects album `index` (bounded to the list) and requests its songs; nothing without albums.
    void loadData(int index);

    void playAllCallback(engine::Ref* sender);
    void addAllCallback(engine::Ref* sender);
    void addCallback(engine::Ref* sender);
    void playSongCallback(engine::Ref* sender);
    void goBackCallback(engine::Ref* sender);
    void onGetSingerAlbumSongDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                  const std::string& tag);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    // What the page shows, for the tests.
    int selectedIndex() const { return m_selected; }
    const std::vector<AlbumSongData>& songs() const { return m_songs; }
    engine::TableView* albumTable() const { return m_albums.get(); }
    engine::ScrollView* songView() const { return m_songView.get(); }
    MoveLineBar* bar() const { return m_bar.get(); }
    engine::Label* title() const { return m_title; }
    engine::MenuItem* playAllButton() const { return m_playAll; }
    engine::MenuItem* addAllButton() const { return m_addAll; }
    engine::MenuItem* backButton() const { return m_back; }
    bool isLoadingSongs() const { return m_songRequest.isWaiting(); }
    // The bar's Y for the selected cell as it stands now.
    float barYForSelection() const;

private:
    size_t albumCount() const;
    void showSongs();   // m_songs as rows in a new container, from the top
    void clearSongs();  // no rows, no songs
    void redrawCell(int index);

    engine::WeakRef<SearchLayer> m_search;
    engine::RefPtr<engine::TableView> m_albums;  // children of the page
    engine::RefPtr<engine::ScrollView> m_songView;
    engine::RefPtr<MoveLineBar> m_bar;
    engine::Label* m_title = nullptr;       // a child
    engine::MenuItem* m_playAll = nullptr;  // their menus, children, own them
    engine::MenuItem* m_addAll = nullptr;
    engine::MenuItem* m_back = nullptr;
    RequestGate m_songRequest;
    std::vector<AlbumSongData> m_songs;  // of the selected album, shown as rows
    int m_selected = 0;
    bool m_newList = true;  // the album list shows from its top on the next entry
    bool m_following = false;
    float m_followPause = 0;  // seconds until the bar follows the cell again
};
