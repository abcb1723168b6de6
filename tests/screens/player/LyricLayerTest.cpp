/*
 * Checks the lyrics page in two stages. The static linesOf() is tested first on plain text,
 * without a screen: it splits at line marks, takes off time marks and keeps each line's start. The
 * page tests then load songs from the demo service and use linesOf() to work out the labels they
 * expect, so a fault in the parser shows in the first group. For timed lyrics the host reports a
 * playback position, a frame hands it to the player, and the page picks the line and scrolls to it
 * at its next look.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ContentViewFixture.h"
#include "engine/ui/Label.h"
#include "framework/FHttpClient.h"
#include "support/Screenshots.h"

namespace {

const char* const kNoLyrics = "暫無歌詞資料";
// The colour of the line being sung; comparing with it is how the tests tell the marked label from
// the others.
const engine::Color3B kAccent(0xFF, 0x5A, 0x6E);

// "[mm:ss.00]" for that second.
std::string timeMark(int seconds) {
    char mark[32];
    // 80 seconds gives "[01:20.00]": 80 / 60 is 1 and 80 % 60 is 20. snprintf cuts off at the
    // buffer's size rather than writing past it.
    std::snprintf(mark, sizeof mark, "[%02d:%02d.00]", seconds / 60, seconds % 60);
    return mark;
}

// Drops the start times, so lists can be compared by their words alone.
std::vector<std::string> textsOf(const std::vector<LyricLayer::Line>& lines) {
    std::vector<std::string> texts;
    for (const LyricLayer::Line& line : lines) {
        texts.push_back(line.text);
    }
    return texts;
}

TEST(LyricLines, PiecesBetweenLineMarksAreLinesAndEmptyPiecesAreNot) {
    struct LinesCase {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // The text is cut at each exact "<br/>", well-formed time marks are removed, and pieces left
    // empty are dropped, in that order: "[00:01]" alone becomes empty and gives no line. Marks
    // with single digits, with seconds above 59 or with a name in place of numbers count as words
    // and stay in the line.
    const LinesCase cases[] = {
        {"each line followed by a mark", "一<br/>二<br/>", {"一", "二"}},
        {"two marks in a row", "一<br/><br/>二", {"一", "二"}},
        {"no mark", "一行", {"一行"}},
        {"last line without a mark", "一<br/>二<br/>三", {"一", "二", "三"}},
        {"marks at the start", "<br/><br/>一", {"一"}},
        {"only marks", "<br/><br/>", {}},
        {"empty", "", {}},
        {"a mark must be exact", "一<br>二<BR/>三", {"一<br>二<BR/>三"}},
        {"time marks are not words", "[00:01.50]一<br/>[01:02]二", {"一", "二"}},
        {"a broken time mark stays",
         "[0:1]一<br/>[00:61]二<br/>[ti:名]",
         {"[0:1]一", "[00:61]二", "[ti:名]"}},
        {"a line of only a time mark is no line", "[00:01]<br/>[00:02]二", {"二"}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textsOf(LyricLayer::linesOf(c.text)), c.lines);
    }
}

TEST(LyricLines, TimeMarksGiveEachLineItsStartInSeconds) {
    const std::vector<LyricLayer::Line> lines =
        LyricLayer::linesOf("無時<br/>[00:01.5]一<br/>[01:02.25][02:00]二<br/>[10:00]三");
    ASSERT_EQ(lines.size(), 4u);
    // -1 stands for a line without a time mark; 0 could not, since a line may start at 0.
    EXPECT_EQ(lines[0].startSeconds, -1);
    EXPECT_DOUBLE_EQ(lines[1].startSeconds, 1.5);
    // Minutes count sixty seconds each: [01:02.25] is 60 + 2.25 = 62.25, and [10:00] below is 600.
    // The second mark, [02:00], is taken off the words but its time is not kept.
    EXPECT_DOUBLE_EQ(lines[2].startSeconds, 62.25);  // a line sung twice keeps its first time
    EXPECT_EQ(lines[2].text, "二");
    EXPECT_DOUBLE_EQ(lines[3].startSeconds, 600);
}

class LyricLayerTest : public ContentViewFixture {
protected:
    void load(const service::SongRecord& song) { load(std::to_string(song.album.id), song.code); }
    void load(const std::string& albumId, const std::string& songCode) {
        m_lyrics->loadData(albumId, songCode);
        EXPECT_TRUE(m_overlay->isVisible());
        waitFor(m_lyrics.get());
    }
    // Read from the labels and not from the parsed text, so it tells what the page really
    // displays.
    std::vector<std::string> shownLines() const {
        std::vector<std::string> texts;
        for (engine::Label* label : m_lyrics->lineLabels()) {
            texts.push_back(label->getString());
        }
        return texts;
    }
    // The page shows only the no-lyrics text, and the scroll view matches the page.
    void expectNoLyricsShown() {
        // Exactly one child means that the labels of earlier lyrics were removed as well, not just
        // covered by the message.
        ASSERT_EQ(m_lyrics->getChildrenCount(), 1u);
        auto* label = dynamic_cast<engine::Label*>(m_lyrics->getChildren().front());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), kNoLyrics);
        EXPECT_EQ(label->getPosition(), engine::Point(180, 0));
        EXPECT_FLOAT_EQ(m_lyrics->getContentSize().height, label->getContentSize().height);
        EXPECT_EQ(m_lyricsView->getContentSize(), m_lyrics->getContentSize());
        EXPECT_FALSE(m_lyricsView->isBounceable());
        EXPECT_FALSE(m_overlay->isVisible());
    }
};

TEST_F(LyricLayerTest, ShowsTheSongsLyricsFromTheServiceOneLabelPerLineFromTheTopDown) {
    show(FullPlayerShared::kLyrics);
    const service::SongRecord song = songWithLyrics();
    // value() throws when there are no lyrics, so a wrong pick by songWithLyrics() stops the test
    // here.
    const std::string text = catalogue().lyrics(song.code).value();
    load(song);

    EXPECT_EQ(m_lyrics->lyricsText(), text);
    EXPECT_EQ(shownLines(), textsOf(LyricLayer::linesOf(text)));
    ASSERT_GE(shownLines().size(), 2u);
    EXPECT_TRUE(FullPlayerShared::m_bLoadData[FullPlayerShared::kLyrics]);
    EXPECT_FALSE(m_overlay->isVisible());
    EXPECT_FALSE(m_lyrics->isTimed());

    // The first line ends at the top of the page, the last starts at its bottom, without gaps.
    const std::vector<engine::Label*>& labels = m_lyrics->lineLabels();
    float bottom = m_lyrics->getContentSize().height;
    for (engine::Label* label : labels) {
        const float height = label->getContentSize().height * label->getScaleY();
        EXPECT_FLOAT_EQ(label->getPositionY() + height, bottom) << label->getString();
        EXPECT_EQ(label->getPositionX(), 0);
        bottom = label->getPositionY();
    }
    EXPECT_FLOAT_EQ(bottom, 0);
    EXPECT_EQ(m_lyricsView->getContentSize(), m_lyrics->getContentSize());
    EXPECT_EQ(m_lyricsView->getContentOffset(), m_lyricsView->minContainerOffset());
}

TEST_F(LyricLayerTest, ASongWithoutLyricsShowsTheNoLyricsText) {
    const service::SongRecord song = songWithoutLyrics();
    load(song);
    // The service answers with this sentence in place of lyrics. The page keeps it as its text but
    // must show its own message, and since the answer itself succeeded the loaded flag goes up.
    EXPECT_EQ(m_lyrics->lyricsText(), "Can not find the lyrics");
    expectNoLyricsShown();
    EXPECT_TRUE(FullPlayerShared::m_bLoadData[FullPlayerShared::kLyrics]);
}

TEST_F(LyricLayerTest, AnEmptyTextOrOneOfOnlyLineMarksShowsTheNoLyricsTextAndReplacesTheOldLines) {
    const service::SongRecord song = songWithLyrics();
    for (const std::string& text : {std::string(), std::string("<br/><br/>"), std::string("<br/>")}) {
        SCOPED_TRACE("\"" + text + "\"");
        // Each round first puts two real lines on the page, so the message has to replace
        // something.
        setLyrics(song.code, "一<br/>二");
        load(song);
        ASSERT_EQ(shownLines(), (std::vector<std::string>{"一", "二"}));
        setLyrics(song.code, text);
        load(song);
        EXPECT_EQ(m_lyrics->lyricsText(), text);
        expectNoLyricsShown();
    }
    // Without a song code the service answers an empty text.
    load(std::to_string(song.album.id), "");
    expectNoLyricsShown();
}

TEST_F(LyricLayerTest, ShortLyricsDoNotBounceAndLongOnesDoAndStartAtTheFirstLine) {
    show(FullPlayerShared::kLyrics);
    const service::SongRecord song = songWithLyrics();
    // Three lines stay under the view's 500, so there is nothing to scroll; the forty below go
    // past it and turn bouncing on.
    setLyrics(song.code, "一<br/>二<br/>三");
    load(song);
    EXPECT_LT(m_lyrics->getContentSize().height, 500);
    EXPECT_FALSE(m_lyricsView->isBounceable());

    std::string longText;
    for (int line = 1; line <= 40; ++line) {
        longText += "第" + std::to_string(line) + "行<br/>";
    }
    setLyrics(song.code, longText);
    load(song);
    EXPECT_GT(m_lyrics->getContentSize().height, 500);
    EXPECT_TRUE(m_lyricsView->isBounceable());
    // The top of the page, where the first line is, shows at the top of the view.
    EXPECT_EQ(m_lyricsView->getContentOffset(), m_lyricsView->minContainerOffset());
    engine::Label* first = m_lyrics->lineLabels().front();
    EXPECT_EQ(first->getString(), "第1行");
    // Takes the top edge of the first label through world space into the view's space. Y grows
    // upwards there, so 500 is the view's top edge and the first line sits right under it.
    const engine::Point top = m_lyricsView->convertToNodeSpace(m_lyrics->convertToWorldSpace(
        engine::Point(0, first->getPositionY() + first->getContentSize().height)));
    EXPECT_FLOAT_EQ(top.y, 500);
}

TEST_F(LyricLayerTest, TimedLyricsMarkTheLineAtThePlaybackPositionAndKeepItInView) {
    show(FullPlayerShared::kLyrics);
    const service::SongRecord song = songWithLyrics();
    std::string text = "[00:00.50]第1行";
    for (int line = 2; line <= 40; ++line) {
        text += "<br/>" + timeMark(line * 2) + "第" + std::to_string(line) + "行";
    }
    setLyrics(song.code, text);
    load(song);
    ASSERT_TRUE(m_lyrics->isTimed());
    ASSERT_EQ(m_lyrics->lineLabels().size(), 40u);

    struct PositionCase {
        int seconds;
        int line;
    };
    // Line n starts at 2n seconds (line 1 at half a second); the host reports whole seconds.
    for (const PositionCase& c : {PositionCase{1, 0}, PositionCase{41, 19}, PositionCase{79, 38},
                                  PositionCase{80, 39}, PositionCase{5, 1}}) {
        SCOPED_TRACE(c.seconds);
        // The host's report reaches the player with the next frame, so the position is checked
        // before the page gets the time to look at it.
        HostEntryPoints::nativeMediaCurrentTime(c.seconds);
        runFrames(1);
        ASSERT_EQ(player->getCurrentTime(), c.seconds);
        director()->step(0.3f);  // the page looks at the position four times a second
        director()->step(0.4f);  // and the scroll to the line ends
        // Has to be an ASSERT: c.line is used as an index into the labels below.
        ASSERT_EQ(m_lyrics->currentLine(), c.line);
        for (size_t index = 0; index < m_lyrics->lineLabels().size(); ++index) {
            engine::Label* label = m_lyrics->lineLabels()[index];
            // Compares both ways: the current line must have the accent colour, and no other may
            // keep it from an earlier position.
            EXPECT_EQ(label->getColor() == kAccent, index == size_t(c.line)) << index;
        }
        // The marked line lies inside the view.
        engine::Label* label = m_lyrics->lineLabels()[c.line];
        // The middle of the line is tested and not its edges, so a line cut slightly by the view's
        // border still counts as in view.
        const engine::Point middle = m_lyricsView->convertToNodeSpace(m_lyrics->convertToWorldSpace(
            engine::Point(0, label->getPositionY() + label->getContentSize().height / 2)));
        EXPECT_GT(middle.y, 0);
        EXPECT_LT(middle.y, 500);
    }
}

TEST_F(LyricLayerTest, UntimedLyricsMarkNoLineWhateverThePosition) {
    const service::SongRecord song = songWithLyrics();
    load(song);
    const engine::Point offset = m_lyricsView->getContentOffset();
    HostEntryPoints::nativeMediaCurrentTime(30);
    runFrames(1);
    // A full second covers several of the page's looks at the position, so a line marked by
    // mistake would have shown by then.
    director()->step(1);
    EXPECT_EQ(m_lyrics->currentLine(), -1);
    EXPECT_EQ(m_lyricsView->getContentOffset(), offset);
}

TEST_F(LyricLayerTest, AnAnswerArrivingWhileTheIgnoreCountIsUpIsDroppedAndLowersIt) {
    const service::SongRecord song = songWithLyrics();
    setLyrics(song.code, "一<br/>二");
    load(song);
    // The first load raised the flag, so it is lowered here; that it is still down at the end
    // proves that a dropped answer does not count as loaded.
    FullPlayerShared::m_bLoadData[FullPlayerShared::kLyrics] = false;
    session().m_iIgnoreResponseCount = 1;
    setLyrics(song.code, "三");
    m_lyrics->loadData(std::to_string(song.album.id), song.code);
    m_overlay->setVisible(false);  // the back key hid it
    waitFor(m_lyrics.get());
    EXPECT_EQ(session().m_iIgnoreResponseCount, 0);
    EXPECT_EQ(shownLines(), (std::vector<std::string>{"一", "二"}));
    EXPECT_FALSE(FullPlayerShared::m_bLoadData[FullPlayerShared::kLyrics]);

    // The count is used up by now, so the same request is answered normally and the new text
    // appears.
    load(song);
    EXPECT_EQ(shownLines(), (std::vector<std::string>{"三"}));
}

TEST_F(LyricLayerTest, EveryFailureShowsTheConnectionBoxOnTheScreenAndTheNoLyricsText) {
    show(FullPlayerShared::kLyrics);
    const service::SongRecord song = songWithLyrics();
    // Shortens the wait for faults that leave the request unanswered. The client is shared, which
    // is why 60 is set again after the loop.
    FHttpClient::getInstance()->setTimeoutForRead(1);
    for (const Fault& fault : faultsOf("MusicPlayInfo")) {
        SCOPED_TRACE(std::string(fault.name) + " " + fault.value);
        // Both resets belong to every round: a cached answer would hide the fault, and the
        // previous fault would still be at work beside the new one.
        TaskDataCache::ClearCache();
        setServiceFault("reset", "1");
        setServiceFault(fault.name, fault.value);
        load(song);
        CustomPopUpBox* box = m_lyrics->popUpBox();
        expectFailureBox(box);
        // A failure leaves the text empty, unlike a song without lyrics, whose text is the
        // service's sentence; what the page shows is the same for both.
        EXPECT_EQ(m_lyrics->lyricsText(), "");
        expectNoLyricsShown();
        EXPECT_FALSE(FullPlayerShared::m_bLoadData[FullPlayerShared::kLyrics]);

        // The box's button is reachable and closes it; the next answer takes the box away and
        // the page forgets it.
        closeBox(box);
        setServiceFault("reset", "1");
        TaskDataCache::ClearCache();
        load(song);
        EXPECT_EQ(m_lyrics->popUpBox(), nullptr);
        EXPECT_EQ(shownLines(), textsOf(LyricLayer::linesOf(catalogue().lyrics(song.code).value())));
        EXPECT_TRUE(FullPlayerShared::m_bLoadData[FullPlayerShared::kLyrics]);
        // The successful load has just raised the flag, so it is lowered for the next fault's
        // check.
        FullPlayerShared::m_bLoadData[FullPlayerShared::kLyrics] = false;
    }
    FHttpClient::getInstance()->setTimeoutForRead(60);
}

TEST_F(LyricLayerTest, OpacityReachesEveryLine) {
    load(songWithLyrics());
    m_lyrics->setOpacity(30);
    for (engine::Label* label : m_lyrics->lineLabels()) {
        EXPECT_EQ(label->getOpacity(), 30);
    }
    EXPECT_EQ(m_lyrics->getOpacity(), 0) << "the page itself stays transparent";
    // Going back to full opacity shows that the labels follow each call and not just the first.
    m_lyrics->setOpacity(255);
    for (engine::Label* label : m_lyrics->lineLabels()) {
        EXPECT_EQ(label->getOpacity(), 255);
    }
}

TEST_F(LyricLayerTest, ScreenshotOfTimedLyricsWithTheCurrentLineMarked) {
    show(FullPlayerShared::kLyrics);
    const service::SongRecord song = songWithLyrics();
    std::string text;
    int seconds = 0;
    for (const LyricLayer::Line& line : LyricLayer::linesOf(catalogue().lyrics(song.code).value())) {
        // The sum is raised before it is used, so the lines start at 5, 10, 15 and so on. At the
        // 22 seconds reported below, the fourth line (20 s) is current if the song has that many.
        text += timeMark(seconds += 5) + line.text + "<br/>";
    }
    setLyrics(song.code, text);
    load(song);
    HostEntryPoints::nativeMediaCurrentTime(22);
    runFrames(1);
    director()->step(0.3f);
    director()->step(0.4f);
    // Asks just for some marked line, because how many there are depends on the song the catalogue
    // gives.
    EXPECT_GE(m_lyrics->currentLine(), 0);
    for (engine::Label* label : shownLabels(m_lyrics.get())) {
        EXPECT_LE(label->getContentSize().width, 380) << label->getString();
    }
    ASSERT_TRUE(writeScreenshot(scene(), "player-pages", "lyrics.png"));
}

TEST_F(LyricLayerTest, ScreenshotOfTheNoLyricsText) {
    show(FullPlayerShared::kLyrics);
    load(songWithoutLyrics());
    ASSERT_TRUE(writeScreenshot(scene(), "player-pages", "no-lyrics.png"));
}

}  // namespace
