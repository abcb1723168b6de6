#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "engine/scene/LayerColor.h"
#include "framework/ApiBaseTaskHelper.h"
#include "screens/common/RequestGate.h"
#include "screens/player/ContentPopUp.h"

namespace engine {
class Label;
}  // namespace engine

// The full player's lyrics page: the container of a 390-wide vertical scroll view, holding the
// current song's lyrics one label per line, the first line at the top. When the lines carry
// times ("[mm:ss.xx]" marks), the line being sung is marked and kept in view as the song plays;
// otherwise the page just scrolls.
class LyricLayer : public engine::LayerColor {
public:
    static constexpr float kWidth = 390;
    static constexpr float kLineWidth = 380;
    static constexpr int kFontSize = 26;

    // One line of the lyrics: its words and, for timed lyrics, the second it starts (-1 without).
    struct Line {
        std::string text;
        double startSeconds = -1;
    };

    static LyricLayer* create();
    bool init() override;
    const char* typeName() const override { return "LyricLayer"; }

    // Asks the service for the lyrics of that song (the album id narrows the search).
    void loadData(const std::string& albumId, const std::string& songCode);
    void setOpacity(uint8_t opacity) override;  // every line takes it

    void messagePopUpBox(const std::string& text);
    void closePopUpBox(engine::Ref* sender);
    void onGetMusicPlayInfoDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag);

    // The lines of a lyrics text: pieces between "<br/>" marks, empty pieces dropped; leading
    // "[mm:ss]" or "[mm:ss.xx]" marks become the line's start time.
    static std::vector<Line> linesOf(const std::string& text);

    // What the page shows, for its owner and its tests.
    const std::string& lyricsText() const { return m_lyricsText; }
    const std::vector<Line>& lines() const { return m_lines; }
    const std::vector<engine::Label*>& lineLabels() const { return m_lineLabels; }
    bool isTimed() const { return m_timed; }
    int currentLine() const { return m_currentLine; }  // -1 before the first timed line
    CustomPopUpBox* popUpBox() const { return m_popUp.box(); }
    bool isWaiting() const { return m_request.isWaiting(); }

private:
    void clearPage();  // the lines, the earlier message box and the following of the position
    void showLines();
    void showNoLyrics();
    void followPosition(float);
    void markLine(int index);

    std::string m_lyricsText;
    std::vector<Line> m_lines;
    std::vector<engine::Label*> m_lineLabels;  // children of the page, which owns them
    bool m_timed = false;
    int m_currentLine = -1;
    RequestGate m_request;
    ContentPopUp m_popUp;
};
