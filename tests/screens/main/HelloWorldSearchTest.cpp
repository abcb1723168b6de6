/*
 * Runs searches through the main scene's search bar and checks the session's result lists, the
 * screen stack, the loading mask and the message box. Where a search should succeed, the expected
 * values come from asking the service the same keyword directly, before the search starts. The
 * cache is then cleared so that the search has to fetch its own answer, and service faults are set
 * only after the direct reads. The tests cover a good answer, a superseded one, a failed one, one
 * given up with the back key, and an empty keyword.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HelloWorldFixture.h"
#include "framework/TaskDataCache.h"
#include "host/HostMethods.h"
#include "screens/library/SearchLayer.h"

namespace {

// A fixed text that is not the keyword, so a label showing it proves that the host's answer was
// used.
constexpr const char* kShortened = "shortened…";

// Searches started from the main scene's search bar against the demo service.
class HelloWorldSearchTest : public HelloWorldFixture {
protected:
    void SetUp() override {
        HelloWorldFixture::SetUp();
        // The host shortens the search text; what it answers is shown as it is.
        host().define(HostMethods::kGetStringWithEllipsis.classPath, HostMethods::kGetStringWithEllipsis.name,
                      HostMethods::kGetStringWithEllipsis.signature, engine::JniValue(kShortened));
        enterMainScene();
        settle();
    }

    // Keeps the session's order, so comparing with answerSongCodes checks the order of the songs
    // as well as their number.
    std::vector<std::string> sessionSongCodes() {
        std::vector<std::string> codes;
        for (size_t i = 0; i < session().getSizeofSearchSongList(); ++i) {
            codes.push_back(session().getSearchSongListByIndex(i).songCode);
        }
        return codes;
    }

    // An answer without a song list gives an empty vector, because iterating a null JSON value
    // yields nothing.
    static std::vector<std::string> answerSongCodes(const Json::Value& answer) {
        std::vector<std::string> codes;
        for (const Json::Value& song : answer["songlist"]) {
            codes.push_back(song["songcode"].asString());
        }
        return codes;
    }
};

TEST_F(HelloWorldSearchTest, ASearchShowsTheResultScreenWithThreeSingersAndAlbumsAndEverySong) {
    const std::string keyword = busyKeyword();
    ASSERT_FALSE(keyword.empty());
    const Json::Value answer = serviceAnswer(keyword);
    // Without this, a copy left by the direct read could answer the search.
    TaskDataCache::ClearCache();

    search(keyword);
    EXPECT_TRUE(m_main->loadingMask()->isVisible());
    EXPECT_TRUE(session().getIsSearching());
    EXPECT_EQ(stack(), std::vector<int>({0}));  // pushed only once the answer is good
    settle();

    EXPECT_EQ(shownContent(), static_cast<unsigned>(CONTENT_SEARCH));
    EXPECT_EQ(session().getNowContent(), CONTENT_SEARCH);
    EXPECT_EQ(stack(), std::vector<int>({0, 6}));
    // No menu entry stands for the results, so none stays selected.
    EXPECT_EQ(m_main->functionMenu()->getSelectedIndex(), -1);
    EXPECT_FALSE(session().getIsSearching());
    EXPECT_EQ(session().getSearchKeyword(), keyword);
    EXPECT_EQ(session().getSizeofSearchSingerList(), 3u);
    EXPECT_EQ(session().getSizeofSearchAlbumList(), 3u);
    EXPECT_EQ(session().getSearchSingerListByIndex(0).singerCode,
              answer["singerlist"][0u]["singercode"].asString());
    // Index 2 is the last of the three albums kept. The totals below come from the service's own
    // counts, which can exceed the three entries held.
    EXPECT_EQ(session().getSearchAlbumListByIndex(2).albumCode,
              answer["albumlist"][2u]["albumcode"].asString());
    EXPECT_EQ(session().getSearchSingerTotalCount(), answer["singernumfound"].asUInt());
    EXPECT_EQ(session().getSearchAlbumTotalCount(), answer["albumnumfound"].asUInt());
    EXPECT_EQ(session().getSearchSongTotalCount(), answer["songnumfound"].asUInt());
    EXPECT_EQ(sessionSongCodes(), answerSongCodes(answer));
    const AlbumSongData song = session().getSearchSongListByIndex(0);
    EXPECT_EQ(song.albumCode, answer["songlist"][0u]["albumcodelist"][0u].asString());
    EXPECT_EQ(song.image, song.albumCode);
    EXPECT_EQ(song.href, answer["songlist"][0u]["urllist"][0u]["url"].asString());
    EXPECT_FALSE(song.productCode.empty());
    EXPECT_TRUE(session().getIsReady());

    // The search text is shortened by the host to the bar's width, in its final form.
    EXPECT_EQ(m_main->searchText()->getString(), kShortened);
    std::vector<engine::JniHelperTestHost::Call> calls;
    for (const auto& call : host().callsTo(HostMethods::kGetStringWithEllipsis.name)) {
        // The host method can be asked to shorten other texts too, so only calls with the search
        // text's width are kept, and the last of them is checked.
        if (call.args[1].asInt() == 177) {
            calls.push_back(call);
        }
    }
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().args[0].asString(), keyword);
    EXPECT_EQ(calls.back().args[2].asInt(), 30);
    EXPECT_TRUE(calls.back().args[3].asBool());

    // Back leaves the results for the screen under them.
    pressBack();
    runFrames(2);
    EXPECT_EQ(stack(), std::vector<int>({0}));
    EXPECT_EQ(shownContent(), 0u);
}

TEST_F(HelloWorldSearchTest, OnlyTheLatestSearchIsReadAndItsResultsArePushedOnce) {
    const std::string keyword = busyKeyword();
    ASSERT_FALSE(keyword.empty());
    const Json::Value first = serviceAnswer(keyword);
    // Another keyword whose songs differ.
    std::string second;
    // Takes the first singer whose name finds a different song list. With equal lists, the final
    // comparison could not tell which answer was read.
    for (const Json::Value& singer : first["singerlist"]) {
        const std::string name = singer["singername"].asString();
        if (answerSongCodes(serviceAnswer(name)) != answerSongCodes(first)) {
            second = name;
            break;
        }
    }
    ASSERT_FALSE(second.empty());
    const Json::Value expected = serviceAnswer(second);
    TaskDataCache::ClearCache();
    // Set after the direct reads, so it holds back only the two searches and leaves the first
    // unanswered when back is pressed.
    setServiceFault("latency", "150");

    // The first search is given up with the back key and the second started before the first
    // answer arrives: that answer is dropped.
    search(keyword);
    pressBack();
    search(second);
    settle();
    // Extra frames give a late first answer the chance to do harm: a second push would make the
    // stack {0, 6, 6}.
    runFrames(30);
    EXPECT_EQ(session().getSearchKeyword(), second);
    EXPECT_EQ(sessionSongCodes(), answerSongCodes(expected));
    EXPECT_EQ(stack(), std::vector<int>({0, 6}));
    EXPECT_EQ(shownContent(), static_cast<unsigned>(CONTENT_SEARCH));
}

TEST_F(HelloWorldSearchTest, AFailedSearchSaysSoStaysOnTheScreenAndResumesThePictures) {
    const struct {
        const char* fault;
        const char* value;
    } failures[] = {{"status", "search:500"}, {"malformed", "search"}, {"drop", "search"}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.fault);
        setServiceFault("reset", "1");
        setServiceFault(failure.fault, failure.value);
        // The same keyword is used in each round, so no kept answer may stand in for the faulty
        // one.
        TaskDataCache::ClearCache();
        search("xyz");
        EXPECT_FALSE(session().getIsReady());  // pictures wait while the search runs
        ASSERT_TRUE(stepUntil([&] { return m_main->messageBox() != nullptr; }));
        EXPECT_TRUE(screentest::hasLabelWithText(m_main->messageBox(), text(Texts::kConnectionFailedPopup)));
        EXPECT_FALSE(m_main->loadingMask()->isVisible());
        EXPECT_TRUE(session().getIsReady());
        EXPECT_FALSE(session().getIsSearching());
        EXPECT_EQ(stack(), std::vector<int>({0}));
        EXPECT_EQ(shownContent(), 0u);
        EXPECT_EQ(session().getSizeofSearchSongList(), 0u);
        EXPECT_EQ(session().getSearchSongTotalCount(), 0u);
        // The box must be gone before the next round, or the wait for a message box would end at
        // once on the old one.
        tapNode(screentest::findMenuItem(m_main->messageBox()));
        ASSERT_EQ(m_main->messageBox(), nullptr);
    }
}

TEST_F(HelloWorldSearchTest, TheBackKeyGivesASearchUpAndItsAnswerChangesNothing) {
    const std::string keyword = busyKeyword();
    ASSERT_FALSE(keyword.empty());
    TaskDataCache::ClearCache();
    setServiceFault("latency", "200");
    search(keyword);
    ASSERT_TRUE(m_main->loadingMask()->isVisible());
    pressBack();
    EXPECT_FALSE(m_main->loadingMask()->isVisible());
    EXPECT_FALSE(session().getIsSearching());
    EXPECT_TRUE(session().getLeaveSearchSinger());
    EXPECT_TRUE(session().getLeaveSearchAlbum());
    EXPECT_TRUE(session().getLeaveSearchSong());
    // The back key was spent on giving up the search, so it must not also open the exit box.
    EXPECT_FALSE(m_main->exitBox()->isVisible());
    runFrames(60);  // the answer arrives
    EXPECT_EQ(shownContent(), 0u);
    EXPECT_EQ(stack(), std::vector<int>({0}));
    EXPECT_EQ(session().getSizeofSearchSongList(), 0u);
    EXPECT_TRUE(session().getIsReady());
}

TEST_F(HelloWorldSearchTest, AnEmptyKeywordStartsNothing) {
    search("");
    // Gives a search started by mistake time to show itself before the checks.
    runFrames(30);
    EXPECT_FALSE(session().getIsSearching());
    EXPECT_FALSE(m_main->loadingMask()->isVisible());
    EXPECT_EQ(shownContent(), 0u);
}

}  // namespace
