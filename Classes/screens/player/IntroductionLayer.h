#pragma once

#include <json/value.h>

#include <string>

#include "engine/scene/LayerColor.h"
#include "framework/ApiBaseTaskHelper.h"
#include "screens/common/RequestGate.h"
#include "screens/player/ContentPopUp.h"

namespace engine {
class Label;
}  // namespace engine

// The full player's introduction page: the container of a 390-wide vertical scroll view, with
// the singer's description and the album's under their headings. The two descriptions come in
// two answers; the page is laid out again after each.
class IntroductionLayer : public engine::LayerColor {
public:
    static constexpr float kWidth = 390;
    static constexpr float kTextWidth = 380;
    static constexpr float kSectionGap = 30;  // between the singer's part and the album's
    static constexpr int kFontSize = 26;

    static IntroductionLayer* create();
    bool init() override;
    const char* typeName() const override { return "IntroductionLayer"; }

    // Asks the service for the singer's description and the album's, both at once.
    void loadData(const std::string& singerId, const std::string& albumId, const std::string& albumCode);
    void loadDataDone();                        // lays the page out
    void setOpacity(uint8_t opacity) override;  // the four labels take it

    void messagePopUpBox(const std::string& text);
    void closePopUpBox(engine::Ref* sender);
    void onGetSingerAlbumDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);
    void onGetAlbumInfoDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);

    // What the page shows, for its owner and its tests.
    engine::Label* singerHeading() const { return m_singerHeading; }
    engine::Label* singerDescription() const { return m_singerDescription; }
    engine::Label* albumHeading() const { return m_albumHeading; }
    engine::Label* albumDescription() const { return m_albumDescription; }
    CustomPopUpBox* popUpBox() const { return m_popUp.box(); }
    bool isWaiting() const { return m_singerRequest.isWaiting() || m_albumRequest.isWaiting(); }

private:
    // Heights and places of the four labels, from the top of the page down.
    void layOut();

    // The page owns the labels (its children).
    engine::Label* m_singerHeading = nullptr;
    engine::Label* m_singerDescription = nullptr;
    engine::Label* m_albumHeading = nullptr;
    engine::Label* m_albumDescription = nullptr;
    // The album answer of the load on its way was dropped: its singer answer drops too, in
    // whichever order the two arrive.
    bool m_loadDropped = false;
    RequestGate m_singerRequest;
    RequestGate m_albumRequest;
    ContentPopUp m_popUp;
};
