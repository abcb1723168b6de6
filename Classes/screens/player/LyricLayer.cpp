/*
 * Fetches a song's lyrics, cuts the text into lines and shows one label per line. loadData opens
 * the request gate; onGetMusicPlayInfoDone then clears the page, builds either the lines or the
 * no-lyrics label, and fits the scroll view last, when the content height is known. m_lines and
 * m_lineLabels run in parallel by index and m_currentLine points into both, so clearPage resets
 * the three together. For timed lyrics a repeating timer compares the player's position with the
 * start times and moves the colour mark.
 */
#include "screens/player/LyricLayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FUtils.h"
#include "screens/common/AnswerFields.h"
#include "screens/player/ContentScroll.h"
#include "screens/player/FullPlayerShared.h"
#include "screens/player/PlayerUIInfo.h"
#include "screens/tiles/TileStyle.h"
#include "session/DataManager.h"
#include "texts/Texts.h"

namespace {

constexpr const char* kLineMark = "<br/>";
constexpr const char* kNoLyricsAnswer = "Can not find the lyrics";  // the service's word for none
constexpr float kFollowSeconds = 0.25f;
constexpr float kFollowScrollSeconds = 0.3f;
constexpr engine::Color3B kCurrentLineColor(0xFF, 0x5A, 0x6E);  // the accent

// Reads the digits at `pos` (moving past them) as a number; their count.
size_t readDigits(const std::string& text, size_t& pos, double& value) {
    const size_t start = pos;
    value = 0;
    // The cast matters: isdigit is undefined for negative values, and bytes of UTF-8 text are
    // negative where char is signed.
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = value * 10 + (text[pos++] - '0');
    }
    return pos - start;
}

// Reads one "[mm:ss]" or "[mm:ss.xx]" mark at `at`; on success `at` moves past it.
bool readTimeMark(const std::string& text, size_t& at, double& seconds) {
    // Work on a copy of the position, so that a mark failing half way, such as "[01:7]", leaves
    // `at` untouched and stays part of the words.
    size_t pos = at;
    auto skip = [&](char expected) {
        if (pos < text.size() && text[pos] == expected) {
            ++pos;
            return true;
        }
        return false;
    };
    double minutes = 0;
    double wholeSeconds = 0;
    double fraction = 0;
    // Minutes take one digit or more, seconds exactly two and below 60: "[75:09]" passes, "[1:9]"
    // and "[01:60]" do not.
    if (!skip('[') || readDigits(text, pos, minutes) == 0 || !skip(':') ||
        readDigits(text, pos, wholeSeconds) != 2 || wholeSeconds >= 60) {
        return false;
    }
    if (skip('.')) {
        const size_t fractionDigits = readDigits(text, pos, fraction);
        if (fractionDigits == 0) {
            return false;
        }
        // Dividing by ten to the number of digits makes ".5" and ".50" the same half second.
        fraction /= std::pow(10.0, static_cast<double>(fractionDigits));
    }
    if (!skip(']')) {
        return false;
    }
    // "[01:23.45]" gives 1 * 60 + 23 + 0.45 = 83.45.
    seconds = minutes * 60 + wholeSeconds + fraction;
    at = pos;
    return true;
}

// Strips leading marks until one fails to parse; "[00:12][01:40]la" becomes "la" starting at 12. A
// piece made of marks alone comes out with empty text, which linesOf drops.
LyricLayer::Line lineOf(const std::string& piece) {
    LyricLayer::Line line;
    size_t at = 0;
    double seconds = 0;
    while (readTimeMark(piece, at, seconds)) {
        if (line.startSeconds < 0) {
            line.startSeconds = seconds;  // a line sung again later keeps its first time
        }
    }
    line.text = piece.substr(at);
    return line;
}

// The horizontal adjustment goes into the wrap width and the vertical one into the label's scale,
// so a caller stacking these labels must multiply the content height by adjust().y.
engine::Label* lineLabel(const std::string& text) {
    const engine::Point adjust = TileStyle::adjust();
    engine::Label* label = engine::Label::create(text, TileStyle::kFont, LyricLayer::kFontSize,
                                                 engine::Size(LyricLayer::kLineWidth * adjust.x, 0),
                                                 engine::TextHAlignment::Center);
    label->setColor(TileStyle::kText);
    label->setScaleY(adjust.y);
    return label;
}

}  // namespace

LyricLayer* LyricLayer::create() {
    return engine::create<LyricLayer>(&LyricLayer::init);
}

bool LyricLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0), kWidth, 0)) {
        return false;
    }
    // The page's own opacity setter passes the value on to its labels; the page stays clear.
    engine::LayerColor::setOpacity(0);
    m_request.setFailureHandler(RequestGate::FailureHandler(this, &LyricLayer::messagePopUpBox));
    return true;
}

void LyricLayer::loadData(const std::string& albumId, const std::string& songCode) {
    FullPlayerShared::showLoading(true);
    DataManager* session = DataManager::GetSingleton();
    ApiMusicTaskHelper::GetSingleton()->doGetMusicPlayInfo(
        engine::Director::getInstance()->getRunningScene(),
        m_request.open(this, &LyricLayer::onGetMusicPlayInfoDone), session->getChannelServiceId(), albumId,
        "", songCode, session->getDeviceId());
}

void LyricLayer::onGetMusicPlayInfoDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                        const std::string&) {
    // A dropped answer leaves the page as it was, because the gate is abandoned before anything is
    // cleared.
    if (FullPlayerShared::dropsAnswer()) {
        m_request.abandon();
        return;
    }
    // clearPage also removes the message box, so it has to run before close(), whose failure
    // handler may put up a new one.
    clearPage();
    if (m_request.close(outcome)) {
        m_lyricsText = AnswerFields::stringOf(json, "SongText");
        FullPlayerShared::m_bLoadData[FullPlayerShared::kLyrics] = true;
    } else {
        m_lyricsText.clear();
    }
    // On the service's word for no lyrics m_lines stays empty from clearPage, which leads to the
    // notice below. A failed request gets there too, through its empty text.
    if (m_lyricsText != kNoLyricsAnswer) {
        m_lines = linesOf(m_lyricsText);
    }
    if (m_lines.empty()) {
        showNoLyrics();
    } else {
        showLines();
    }
    ContentScroll::fitToPage(this);
    FullPlayerShared::showLoading(false);
}

std::vector<LyricLayer::Line> LyricLayer::linesOf(const std::string& text) {
    std::vector<Line> lines;
    const size_t markLength = std::char_traits<char>::length(kLineMark);
    size_t start = 0;
    // Since `start` jumps past the mark each time, the loop ends even without a closing mark:
    // "a<br/><br/>b" has 12 characters, gives "a", an empty piece that is skipped and "b", and
    // stops when start becomes 17.
    while (start <= text.size()) {
        size_t end = text.find(kLineMark, start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            Line line = lineOf(text.substr(start, end - start));
            if (!line.text.empty()) {
                lines.push_back(std::move(line));
            }
        }
        start = end + markLength;
    }
    return lines;
}

void LyricLayer::clearPage() {
    // The page owns the labels, so the pointers in m_lineLabels dangle once the children are
    // removed; the timer that uses them is stopped and the vector emptied in the same call.
    unschedule(engine::Handler<float>(this, &LyricLayer::followPosition));
    removeAllChildrenWithCleanup(true);
    m_popUp.remove();
    m_lines.clear();
    m_lineLabels.clear();
    m_timed = false;
    m_currentLine = -1;
}

void LyricLayer::showNoLyrics() {
    engine::Label* label =
        engine::Label::create(FUtils::String::AnsiToUtf8(Texts::kNoLyrics), TileStyle::kFont, kFontSize);
    label->setColor(TileStyle::kText);
    label->setScaleY(TileStyle::adjust().y);
    label->setPosition(180, 0);
    addChild(label);
    setContentSize(engine::Size(kWidth, label->getContentSize().height));
}

// Builds from the last line to the first because y grows upwards from the bottom of the page: of
// three lines the third sits at 0 and the first on top. The final y is the total height and
// becomes the content size.
void LyricLayer::showLines() {
    const float scaleY = TileStyle::adjust().y;
    m_lineLabels.assign(m_lines.size(), nullptr);
    float y = 0;
    // The test reads the index before lowering it, so the body runs from size - 1 down to 0 and is
    // not entered with a wrapped unsigned value.
    for (size_t index = m_lines.size(); index-- > 0;) {
        engine::Label* label = lineLabel(m_lines[index].text);
        label->setAnchorPoint(engine::Point(0, 0));
        label->setPosition(0, y);
        addChild(label);
        m_lineLabels[index] = label;
        y += label->getContentSize().height * scaleY;
        // One line with a time is enough to start the following.
        m_timed = m_timed || m_lines[index].startSeconds >= 0;
    }
    setContentSize(engine::Size(kWidth, y));
    if (m_timed) {
        schedule(engine::Handler<float>(this, &LyricLayer::followPosition), kFollowSeconds);
    }
}

void LyricLayer::followPosition(float) {
    PlayerUIInfo* player = DataManager::GetSingleton()->getPlayerUIInfo();
    if (!player) {
        return;
    }
    const double position = player->getCurrentTime();
    int current = -1;
    // There is no early stop, so the last line in page order whose start has passed wins: with
    // starts 5, 10 and 20, position 12 gives index 1 and position 3 gives -1. A jump backwards is
    // followed in the same way.
    for (size_t index = 0; index < m_lines.size(); ++index) {
        if (m_lines[index].startSeconds >= 0 && m_lines[index].startSeconds <= position) {
            current = static_cast<int>(index);
        }
    }
    // Acting on a change alone leaves the view still while a line lasts, so the user can scroll
    // away until the next one begins.
    if (current != m_currentLine) {
        markLine(current);
    }
}

void LyricLayer::markLine(int index) {
    if (m_currentLine >= 0) {
        m_lineLabels[m_currentLine]->setColor(TileStyle::kText);
    }
    m_currentLine = index;
    if (index < 0) {
        return;
    }
    engine::Label* label = m_lineLabels[index];
    label->setColor(kCurrentLineColor);
    auto* view = dynamic_cast<engine::ScrollView*>(getParent());
    // The colour has changed by now in any case; the scrolling is left out while the user drags
    // the view, so that the two do not pull against each other.
    if (!view || view->getContainer() != this || view->isDragging()) {
        return;
    }
    // The line's middle in the middle of the view, as far as the content reaches.
    const float middle = label->getPositionY() + label->getContentSize().height * label->getScaleY() / 2;
    // With a view 600 high and the line's middle at 1000 the offset wanted is 300 - 1000 = -700;
    // the limits then keep the first and last lines from being pulled away from the view's edges.
    const float offsetY =
        std::max(view->minContainerOffset().y,
                 std::min(view->getViewSize().height / 2 - middle, view->maxContainerOffset().y));
    view->setContentOffsetInDuration(engine::Point(view->getContentOffset().x, offsetY),
                                     kFollowScrollSeconds);
}

void LyricLayer::setOpacity(uint8_t opacity) {
    for (engine::Node* child : getChildren()) {
        child->setOpacity(opacity);
    }
}

void LyricLayer::messagePopUpBox(const std::string& text) {
    m_popUp.show(this, text, engine::Handler<engine::Ref*>(this, &LyricLayer::closePopUpBox));
}

void LyricLayer::closePopUpBox(engine::Ref*) {
    m_popUp.close();
}
