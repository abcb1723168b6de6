#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/TableView.h"
#include "framework/widgets/LayerLoading.h"
#include "screens/common/RequestGate.h"
#include "screens/common/ScreenLayer.h"
#include "session/CatalogueRecords.h"
#include "session/DataManager.h"

// The charts content of the main scene: one ranked song chart at a time, with a second page
// of the seven charts to choose from. Each row plays the chart from its song or adds its song
// to a playlist; two buttons play the whole chart or add all of it. The chart shown is the
// session's chart code, which a start action may also set.
class BillBoardLayer : public ScreenLayer,
                       public engine::TableViewDataSource,
                       public engine::TableViewDelegate {
public:
    struct Chart {
        const char* label;  // Big5
        const char* code;
    };
    static constexpr int kChartCount = 7;
    static const Chart kCharts[kChartCount];
    static constexpr int kDefaultChart = 3;  // "newsong"
    static constexpr size_t kMaxRows = 50;
    static constexpr float kPageShift = 550;
    static constexpr float kPageSeconds = 0.25f;
    static constexpr int kChartMenuTag = 1;
    static constexpr float kCellWidth = 600;
    static constexpr float kCellHeight = 100;
    // Tags of a row's parts, for the tests and the benchmark.
    enum RowTag { kRowMenu = 10, kRowCover, kRowSong, kRowSinger, kRowRank, kRowLine };

    BillBoardLayer() : ScreenLayer(true) {}
    bool init() override;  // through engine::create<BillBoardLayer>(&BillBoardLayer::init)
    const char* typeName() const override { return "BillBoardLayer"; }

    // The index of the chart with that code (codes compare case-sensitively); an unknown code
    // makes "newsong" the session's chart and answers its index.
    static int getIndexFromBillboardCode(const std::string& code);

    // Shows the chart with that code (or "newsong" for an unknown code) and loads it.
    void showChart(const std::string& code);
    // Makes the chart the session's, empties the list and requests the chart's songs.
    void loadData(const std::string& code);
    void onGetBillBoardDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);

    void OnClick(engine::Ref* sender) override;  // play all / add all
    void switchPageCallback(engine::Ref* sender);
    void chartCallback(engine::Ref* sender);     // an entry of the chart page; tag = index
    void addCallback(engine::Ref* sender);       // a row's add button; tag = row
    void playSongCallback(engine::Ref* sender);  // a row's play button; tag = row

    // Puts the rows at the head of the now-playing list in rank order.
    static void addAllDataToNowPlayingList(const std::vector<BillingBoardData>& rows);

    void onEnter() override;
    void onExit() override;

    // Table view data source and delegate.
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;

    const std::vector<BillingBoardData>& rows() const { return m_rows; }
    int shownChart() const { return m_shownChart; }
    bool showsChartPage() const;
    engine::TableView* tableView() const { return m_tableView.get(); }
    engine::MenuItemToggle* pageToggle() const { return m_pageToggle.get(); }
    engine::Node* loadingLayer() const { return m_loading.get(); }
    engine::Node* chartPage() const { return m_languageLayer; }
    engine::Node* chartList() const { return m_billBoardList; }

private:
    // The chart page's entries, made when the page is first shown.
    void buildChartPage();
    void colourChartLabels(int index);
    void fillCell(engine::TableViewCell* cell, unsigned row);
    // The row of a row button's press, or -1: the press began in the content band and in the
    // table's view (a row scrolled under the view's edge is clipped, not pressable), and the
    // tag is a row of the list now shown.
    int pressedRow(engine::Ref* sender) const;
    void play(size_t row);
    void addAllToPlaylist();
    void showList();

    // Layout nodes, owned by the node tree.
    engine::Node* m_billBoardList = nullptr;
    engine::Node* m_languageLayer = nullptr;
    engine::Label* m_bgWord = nullptr;
    engine::MenuItem* m_addAll = nullptr;
    engine::MenuItem* m_playAll = nullptr;
    engine::MenuItem* m_addAllIOS = nullptr;
    engine::MenuItem* m_playAllIOS = nullptr;

    engine::RefPtr<engine::MenuItemToggle> m_pageToggle;  // also in the layer's toggle menu
    engine::RefPtr<engine::Menu> m_chartMenu;             // also a child of the chart page
    engine::RefPtr<engine::TableView> m_tableView;        // also a child of the chart list
    engine::RefPtr<LayerLoading> m_loading;               // also a child of the layer

    // The pictures of every row, looked up once, for the first row.
    struct RowPictures {
        engine::RefPtr<engine::Texture2D> frame;
        engine::RefPtr<engine::Texture2D> shadow;
        engine::RefPtr<engine::Texture2D> add;
        engine::RefPtr<engine::Texture2D> play;
        engine::RefPtr<engine::Texture2D> line;
        bool loaded = false;
    };
    const RowPictures& rowPictures();
    RowPictures m_rowPictures;

    std::vector<BillingBoardData> m_rows;
    int m_shownChart = kDefaultChart;
    bool m_loaded = false;
    DataManager::DownloadQueue m_savedDownloads;
    RequestGate m_chartRequest;
};
