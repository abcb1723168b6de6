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
class Label;
}  // namespace engine

// The video screen: a wall of music videos or of concerts. A music-video tile hands the host's
// video player every video of the wall and starts the touched one; a concert tile opens the
// concert in place (the columns slide aside, a frame marks the tile and the concert's sections
// slide in as a list) with a button that plays the whole concert.
class VideoLayer : public ScreenLayer, public engine::TableViewDataSource {
public:
    enum WallType { kConcertWall = 0, kMusicVideoWall = 2 };
    enum Category { kMusicVideos = 0, kConcerts = 1 };
    static constexpr int kTileActionTag = 123;  // the open / close animation on the opening tile

    VideoLayer();
    ~VideoLayer() override;
    bool init() override;
    const char* typeName() const override { return "VideoLayer"; }

    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;
    void OnClick(engine::Ref* sender) override;  // "playAll"

    void switchPageCallback(engine::Ref* sender);
    void catagoryCallback(engine::Ref* sender);
    void MVCallback(engine::Ref* sender);
    void LeftViewActionCallback(engine::Ref* sender);
    void MiddleViewActionCallback(engine::Ref* sender);
    void RightViewActionCallback(engine::Ref* sender);
    void playSectionCallback(engine::Ref* sender);

    void onGetMVListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onGetConcertListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);

    // Groups concert clips into concerts: a clip whose code, without its last two characters,
    // differs from the previous clip's starts a concert (the first clip always does); the
    // others are sections of the current one. Heads and sections stay aligned.
    static void groupConcerts(const std::vector<VideoData>& clips, std::vector<VideoData>& heads,
                              std::vector<std::vector<VideoData>>& sections);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    // What the screen shows, for its owner and its tests.
    const std::vector<VideoData>& wallVideos() const { return m_wallVideos; }
    const std::vector<std::vector<VideoData>>& concertSections() const { return m_concertSections; }
    const std::vector<VideoData>& shownSections() const { return m_shownSections; }
    int wallType() const { return m_wallType; }
    int openIndex() const { return m_openIndex; }
    bool isConcertOpen() const { return m_concertOpen; }
    bool isWaiting() const { return m_request.isWaiting(); }
    const std::vector<engine::RefPtr<AlbumButton>>& tiles() const { return m_tiles; }
    myScrollView* wallView() const { return m_wall.view(); }
    engine::TableView* sectionTable() const { return m_sections.table(); }
    engine::Menu* categoryMenu() const { return m_pages.menu(); }
    engine::MenuItemToggle* pageToggle() const { return m_pages.toggle(); }
    engine::MenuItem* playAllButton() const { return m_playAll; }

private:
    void resetWall();  // everything back to a closed concert and a wall without tiles
    void forgetTiles();
    void requestMusicVideos();
    void requestConcerts();
    void loadCatagoryType(int type);

    void onConcertTile(engine::Ref* sender, int openKind);
    void loadSectionData(int index, const std::string& productName, const std::string& singerName);
    void reloadSectionData(int index);  // switches from the open concert to that one
    void closeConcert();
    engine::Node* openFrameFor(int index) const;

    // Steps of the open, switch and close animations, run in order on the opening tile.
    void ScrollViewOpenCallback();
    void ScrollViewCloseCallback();
    void StateChangeCallback();
    void moveColumnsAside();
    void moveColumnsBack();
    void showSections();
    void hideSections();
    void switchToNextConcert();

    bool concertPlayable() const;
    void playConcertFrom(const VideoData& start);
    void stopEverything();

    RequestGate m_request;

    // Layout nodes (the tree owns them).
    engine::Node* m_wallHolder = nullptr;      // "AudioList"
    engine::Node* m_categoryHolder = nullptr;  // "CatagoryLayer"
    engine::Node* m_sectionHolder = nullptr;   // "SectionLayer"
    engine::Label* m_productName = nullptr;
    engine::Label* m_singerName = nullptr;
    engine::MenuItem* m_playAll = nullptr;

    WallPages m_pages;
    OpenTileList m_sections;
    TileWall m_wall;

    std::vector<VideoData> m_wallVideos;
    std::vector<std::vector<VideoData>> m_concertSections;
    std::vector<VideoData> m_shownSections;
    std::vector<engine::RefPtr<AlbumButton>> m_tiles;  // the columns own them too
    int m_wallType = kMusicVideoWall;

    int m_openIndex = -1;
    int m_nextIndex = -1;
    int m_openKind = 1;  // 1 left, 2 middle, 3 right column
    bool m_concertOpen = false;
    engine::RefPtr<AlbumButton> m_openingTile;
    float m_savedOffsetY = 0;
    float m_scrollDuration = 0;
    bool m_loaded = false;
    WallStage m_stage;
};
