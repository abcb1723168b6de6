#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/ui/TableView.h"
#include "screens/common/ScreenLayer.h"
#include "session/CatalogueRecords.h"

namespace engine {
class Label;
class MenuItem;
}  // namespace engine
class AlbumButton;

// One album's page (content 7 of the main scene), opened from an album tile of the search
// results or straight from an album code: the album's tile, its name and singer, and its songs
// as rows to play or add to a playlist, with buttons that play or collect the whole album.
// The songs are the session's search-album songs, which the opener fills before loadData().
class SearchAlbumShowContent : public ScreenLayer,
                               public engine::TableViewDataSource,
                               public engine::TableViewDelegate {
public:
    static constexpr int kTileTag = 123;

    SearchAlbumShowContent() : ScreenLayer(true) {}
    bool init() override;
    const char* typeName() const override { return "SearchAlbumShowContent"; }
    void onExit() override;
    void OnClick(engine::Ref* sender) override;  // "playAll", "collectAll"

    // Shows the session's search-album songs under the album's tile. `imageKey` is the album
    // code, or the address of the cover ("http://..."), which is then downloaded from there.
    void loadData(const std::string& imageKey, const std::string& albumName, const std::string& singerName);

    void goBackCallback(engine::Ref* sender);  // "goback": the content below on the stack
    void addSongCallback(engine::Ref* sender);
    void playSongCallback(engine::Ref* sender);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}  // rows act by buttons

    // What the page shows, for the main scene and the tests.
    const std::vector<AlbumSongData>& songs() const { return m_songs; }
    engine::TableView* songTable() const { return m_table.get(); }
    AlbumButton* albumTile() const;
    engine::Label* albumNameLabel() const { return m_albumName; }
    engine::Label* singerNameLabel() const { return m_singerName; }
    engine::MenuItem* backButton() const { return m_goBack; }
    engine::MenuItem* playAllButton() const { return m_playAll; }
    engine::MenuItem* collectAllButton() const { return m_collectAll; }

private:
    // Layout nodes (the tree owns them).
    engine::Label* m_albumName = nullptr;
    engine::Label* m_singerName = nullptr;
    engine::MenuItem* m_goBack = nullptr;
    engine::MenuItem* m_collectAll = nullptr;
    engine::MenuItem* m_playAll = nullptr;
    engine::Node* m_cdFrame = nullptr;

    engine::RefPtr<engine::TableView> m_table;  // also a child
    std::vector<AlbumSongData> m_songs;         // shown in the table
};
