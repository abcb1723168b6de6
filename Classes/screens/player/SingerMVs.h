#pragma once

#include <json/value.h>

#include <string>
#include <vector>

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
class MultiColumnTableView;

// The full player's music videos view: a two-column grid of the current singer's music videos.
// Touching a tile hands the host's video player every video of the grid and starts that one;
// the player node hears that a video starts (the music pauses) and the host's end of the video
// brings the music back.
class SingerMVs : public engine::Layer, public engine::TableViewDataSource {
public:
    static constexpr float kCellWidth = 180;
    static constexpr float kCellHeight = 200;
    static constexpr float kTileSide = 150;
    static constexpr float kPictureSide = 120;

    static SingerMVs* create();
    bool init() override;
    const char* typeName() const override { return "SingerMVs"; }
    void onEnter() override;

    // Asks the service for that singer's music videos; without a singer the grid empties.
    void loadData(const std::string& singerId);
    void setOpacity(uint8_t opacity) override;  // every tile and the empty label take it

    void messagePopUpBox(const std::string& text);
    void closePopUpBox(engine::Ref* sender);
    void mvCallback(engine::Ref* sender);
    void onGetSingerMVListDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;

    // What the view shows, for its owner and its tests.
    const std::vector<VideoData>& videos() const { return m_videos; }
    MultiColumnTableView* grid() const { return m_grid.get(); }
    engine::Label* emptyLabel() const { return m_emptyLabel; }
    uint8_t opacityValue() const { return m_opacityValue; }
    CustomPopUpBox* popUpBox() const { return m_popUp.box(); }
    bool isWaiting() const { return m_request.isWaiting(); }

private:
    void showVideos();  // the grid reloaded and shown from its top

    RequestGate m_request;
    std::vector<VideoData> m_videos;
    engine::RefPtr<MultiColumnTableView> m_grid;  // also a child of this view
    engine::Label* m_emptyLabel = nullptr;        // a child of this view
    uint8_t m_opacityValue = 255;
    ContentPopUp m_popUp;
};
