/*
 * Checks the search results themselves: the short first view, an expanded section that fetches
 * further pages as it is dragged to its end, and what happens when a page is late, outdated or
 * fails. A test usually picks a keyword by the number of matches the service reports, searches it,
 * expands one kind and drags until the section is idle. The loaded codes are then compared with
 * the service's full list, so gaps, duplicates and wrong order all show. Faults and delays are set
 * after the first results have arrived, so that they hit only the further pages. Where one test
 * runs several failures, it resets the service and clears the cache before each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SearchScreenFixture.h"
#include "support/NodeSearch.h"
#include "texts/Texts.h"

namespace {

// Keywords are chosen at run time by their match counts, so the tests depend on how many matches
// exist and not on particular words; only the search without matches uses a fixed one.
class SearchLayerTest : public SearchScreenFixture {
protected:
    // The keyword among the candidates whose matches of the kind come closest to `wanted`
    // from above (or the largest when none reaches it).
    std::string keywordWithAtLeast(Kind kind, int wanted) {
        std::string best;
        int bestTotal = -1;
        for (const std::string& keyword : candidateKeywords()) {
            const int total = serviceTotal(keyword, kind);
            // Below `wanted` a larger total wins; once it is reached, only a smaller total that
            // still reaches it does. For wanted 30 and totals 12, 80, 45, 50 the best goes 12, 80,
            // 45 and stays at 45, which keeps the paging short.
            const bool better =
                bestTotal < wanted ? total > bestTotal : (total >= wanted && total < bestTotal);
            if (better) {
                best = keyword;
                bestTotal = total;
            }
        }
        return best;
    }

    void save(const std::string& name) { saveWithCovers("search", name); }

    // Expands the section and scrolls it to its end until every match is loaded (or no page
    // comes any more); the number of drags is bounded.
    void expandAndPageToTheEnd(Kind kind) {
        pressMore(kind);
        // The bound of 80 drags ends the loop if pages stop coming; the caller's comparison of
        // codes then reports what is missing.
        for (int drag = 0; drag < 80 && loaded(kind) < totalOf(kind); ++drag) {
            dragToEnd();
            // Waiting for idle after every drag keeps one page request from overlapping the next.
            // A time-out here returns from this helper only.
            ASSERT_TRUE(stepUntil([&] { return sectionIdle(kind); }));
        }
    }
    void closeMessage() {
        // Does nothing without a box, so it can also follow a failure that shows none.
        engine::Node* box = m_screen->messageBox();
        if (!box) {
            return;
        }
        if (engine::MenuItem* button = screentest::findMenuItem(box)) {
            tapNode(button);
        }
    }
    size_t totalOf(Kind kind) {
        return kind == Kind::kSingers  ? session().getSearchSingerTotalCount()
               : kind == Kind::kAlbums ? session().getSearchAlbumTotalCount()
                                       : session().getSearchSongTotalCount();
    }
};

TEST_F(SearchLayerTest, AKeywordFoundInEveryKindShowsThreeSingersThreeAlbumsAndTheFirstSongs) {
    // Four singers are needed to show that three is a limit of the first view and not merely the
    // number of matches.
    const std::string keyword = keywordWithAtLeast(Kind::kSingers, 4);
    ASSERT_GE(serviceTotal(keyword, Kind::kAlbums), 4);
    search(keyword);
    EXPECT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_SEARCH));
    EXPECT_FALSE(m_mask->isVisible());
    EXPECT_EQ(m_screen->section(Kind::kSingers)->itemCount(), 3u);
    EXPECT_EQ(m_screen->section(Kind::kAlbums)->itemCount(), 3u);
    const std::vector<std::string> songs = serviceCodes(keyword, Kind::kSongs);
    // Guards the `begin() + 4` below, which would run past the end of a shorter list.
    ASSERT_GE(songs.size(), 4u);
    EXPECT_EQ(loadedCodes(Kind::kSongs), std::vector<std::string>(songs.begin(), songs.begin() + 4));
    for (Kind kind : {Kind::kSingers, Kind::kAlbums, Kind::kSongs}) {
        EXPECT_FALSE(m_screen->section(kind)->emptyText()->isVisible()) << kind;
    }
    // Every song row shows its number and name.
    const AlbumSongData first = session().getSearchSongListByIndex(0);
    EXPECT_TRUE(screentest::hasLabelWithText(m_screen->section(Kind::kSongs), "1." + first.songName))
        << first.songName;
    EXPECT_NE(songButton(3, 1), nullptr);
    save("results.png");
}

TEST_F(SearchLayerTest, ExpandingAndScrollingToTheEndFetchesEveryMatchOnceInOrder) {
    struct Case {
        Kind kind;
        int wanted;  // more matches than the first results, the larger page and two further pages
    };
    // The sums are first results, larger page, two further pages and one match more: 4 + 16 + 20 +
    // 1 = 41 songs, and 3 + 9 + 18 + 1 = 31 albums or singers. That last match forces a third
    // further page, which is only partly filled if no more follow.
    const Case cases[] = {{Kind::kSongs, 4 + 16 + 2 * 10 + 1},
                          {Kind::kAlbums, 3 + 9 + 2 * 9 + 1},
                          {Kind::kSingers, 3 + 9 + 2 * 9 + 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(typeOf(c.kind));
        const std::string keyword = keywordWithAtLeast(c.kind, c.wanted);
        const std::vector<std::string> expected = serviceCodes(keyword, c.kind);
        search(keyword);
        // Paging stops when the loaded count reaches this total, so it has to agree with the
        // service before the codes are compared.
        ASSERT_EQ(totalOf(c.kind), expected.size());
        expandAndPageToTheEnd(c.kind);
        EXPECT_EQ(loadedCodes(c.kind), expected);
        if (c.kind == Kind::kSongs) {
            EXPECT_GT(expected.size(), 40u) << "the list is longer than three further pages";
            save("songs-expanded.png");
        } else {
            save(std::string(typeOf(c.kind)) + "s-expanded.png");
        }
        // Once everything is there, the end of the list asks for nothing more.
        dragToEnd();
        EXPECT_FALSE(m_screen->isWaiting(c.kind));
        // The more button, now a back button, collapses the section again.
        tapNode(m_screen->moreButton(c.kind));
        EXPECT_EQ(session().getShowSearchLayer(), SearchLayer::kNoneExpanded);
        for (Kind kind : {Kind::kSingers, Kind::kAlbums, Kind::kSongs}) {
            EXPECT_TRUE(m_screen->section(kind)->isVisible());
        }
        EXPECT_FALSE(m_screen->loadMoreIndicator()->isVisible());
    }
}

TEST_F(SearchLayerTest, AKeywordWithoutMatchesShowsTheThreeEmptyTextsAndExpandsWithoutAsking) {
    search("qqzzxxyy");
    for (Kind kind : {Kind::kSingers, Kind::kAlbums, Kind::kSongs}) {
        EXPECT_EQ(m_screen->section(kind)->itemCount(), 0u);
        EXPECT_TRUE(m_screen->section(kind)->emptyText()->isVisible());
    }
    EXPECT_TRUE(screentest::hasLabelWithText(m_screen.get(), text(Texts::kNoSingersFound)));
    EXPECT_TRUE(screentest::hasLabelWithText(m_screen.get(), text(Texts::kNoAlbumsFound)));
    EXPECT_TRUE(screentest::hasLabelWithText(m_screen.get(), text(Texts::kNoSongsFound)));
    save("no-results.png");
    // Expanding still works with no matches, but it must not start a request or raise the loading
    // mask.
    tapNode(m_screen->moreButton(Kind::kSongs));
    EXPECT_EQ(session().getShowSearchLayer(), Kind::kSongs);
    EXPECT_FALSE(m_screen->isWaiting(Kind::kSongs)) << "nothing to fetch beyond a total of 0";
    EXPECT_FALSE(m_mask->isVisible());
}

TEST_F(SearchLayerTest, ASearchReplacedByANewerOneDropsItsPageAnswers) {
    const std::string first = keywordWithAtLeast(Kind::kSongs, 30);
    std::string second;
    for (const std::string& keyword : candidateKeywords()) {
        // The second keyword must differ from the first, or leftover songs couldn't be told apart,
        // and needs four songs for the `begin() + 4` below.
        if (keyword != first && serviceTotal(keyword, Kind::kSongs) >= 4) {
            second = keyword;
            break;
        }
    }
    ASSERT_FALSE(second.empty());
    search(first);
    // The delay keeps the first keyword's page request open while the second search starts.
    setServiceFault("latency", "300");
    tapNode(m_screen->moreButton(Kind::kSongs));
    ASSERT_TRUE(m_screen->isWaiting(Kind::kSongs));
    MultiSearch* newer = startSearch(second);
    ASSERT_TRUE(stepUntil([&] {
        // The newer search arriving isn't enough, because the old page may still be on its way.
        // Only when no request is running and no response is waiting has the outdated answer had
        // its chance to do harm.
        return newer->arrived && FHttpClient::getInstance()->getRunningRequestCount() == 0 &&
               FHttpClient::getInstance()->getWaitingResponseCount() == 0;
    }));
    runFrames(5);
    const std::vector<std::string> expected = serviceCodes(second, Kind::kSongs);
    // Exactly the second keyword's first four songs: a single song added from the old page would
    // change the list, and the total below would give away an overwritten count.
    EXPECT_EQ(loadedCodes(Kind::kSongs), std::vector<std::string>(expected.begin(), expected.begin() + 4));
    EXPECT_EQ(session().getShowSearchLayer(), SearchLayer::kNoneExpanded);
    EXPECT_EQ(session().getSearchSongTotalCount(), expected.size());
}

TEST_F(SearchLayerTest, PlayingASongPutsItAtTheHeadOfTheNowPlayingListAndStartsItsStream) {
    search(keywordWithAtLeast(Kind::kSongs, 4));
    // Row 2 is touched, yet the now-playing index must be 0: from the results only the one song
    // goes to the head of the list, unlike an album's page, which puts all its songs there and
    // plays the touched position.
    const AlbumSongData song = session().getSearchSongListByIndex(2);
    engine::MenuItem* play = songButton(2, 1);
    ASSERT_NE(play, nullptr);
    tapNode(play);
    ASSERT_GE(session().getSizeofNowPlayingList(), 1u);
    EXPECT_EQ(session().getNowPlayingListByIndex(0).productCode, song.productCode);
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
    const auto calls = host().callsTo("setMediaPlayerDataSource");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].args.at(0).asString().find(song.href), std::string::npos);
    EXPECT_TRUE(calls[0].args.at(1).asBool());
}

TEST_F(SearchLayerTest, APageLeftBehindWhenTheScreenIsLeftDoesNotStopPagingOnReturn) {
    // Sixty matches leave further pages to fetch after the section has been expanded.
    search(keywordWithAtLeast(Kind::kSongs, 60));
    pressMore(Kind::kSongs);
    setServiceFault("latency", "400");
    const engine::ScrollView* list = m_screen->section(Kind::kSongs)->table();
    // One drag may not reach the end of the list, so up to four are made, stopping as soon as a
    // request starts.
    for (int drag = 0; drag < 4 && !m_screen->isLoadingMore(Kind::kSongs); ++drag) {
        dragToEnd();
    }
    ASSERT_TRUE(m_screen->isLoadingMore(Kind::kSongs));
    EXPECT_TRUE(m_screen->loadMoreIndicator()->isVisible());
    // The screen is left while that page is still under way. On return the loading state and its
    // indicator must be gone, or the end of the list would never ask again.
    session().showMainContent(CONTENT_NEW_ALBUM);
    runFrames(1);
    session().showMainContent(CONTENT_SEARCH);
    runFrames(1);
    EXPECT_FALSE(m_screen->isLoadingMore(Kind::kSongs));
    EXPECT_FALSE(m_screen->loadMoreIndicator()->isVisible());
    setServiceFault("reset", "1");
    // The old request may still be pending although the loading state was cleared. It is waited
    // out before counting, so that the growth checked below comes from a new drag.
    ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(Kind::kSongs); }));
    const size_t before = loaded(Kind::kSongs);
    for (int drag = 0; drag < 4 && loaded(Kind::kSongs) == before; ++drag) {
        dragToEnd();
        ASSERT_TRUE(stepUntil([&] { return sectionIdle(Kind::kSongs); }));
    }
    EXPECT_GT(loaded(Kind::kSongs), before) << "the end of the list pages again";
    EXPECT_LE(list->getContentOffset().y, list->maxContainerOffset().y + 1);
}

TEST_F(SearchLayerTest, EveryFailureOfAFurtherSongPageShowsItsTextAndStopsPaging) {
    struct Case {
        const char* fault;
        const char* value;
        const char* message;  // Big5, or null: no box
        // Says whether the failure empties the song list (0 songs expected) or keeps what was
        // loaded, and also selects which title and text the box must show.
        bool listCleared;
    };
    const Case cases[] = {
        {"status", "search:503", Texts::kConnectionFailed, true},
        {"malformed", "search", Texts::kJsonError, false},
        {"drop", "search", nullptr, false},
    };
    const std::string keyword = keywordWithAtLeast(Kind::kSongs, 60);
    // Needed by the dropped connection, which is noticed only when the read times out.
    FHttpClient::getInstance()->setTimeoutForRead(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + c.value);
        setServiceFault("reset", "1");
        // The cases share one keyword, so pages cached in an earlier turn could answer without
        // ever meeting the fault.
        TaskDataCache::ClearCache();
        search(keyword);
        pressMore(Kind::kSongs);
        // Counted after expanding and before the fault is set: this is what must remain when the
        // list isn't cleared.
        const size_t before = loaded(Kind::kSongs);
        setServiceFault(c.fault, c.value);
        const engine::ScrollView* list = m_screen->section(Kind::kSongs)->table();
        // Drags until the offset reaches the end of the list, four times at most. A cleared list
        // has nothing left to scroll, which can end the loop early.
        for (int drag = 0; drag < 4 && list->getContentOffset().y < list->maxContainerOffset().y; ++drag) {
            dragToEnd();
            ASSERT_TRUE(stepUntil([&] { return sectionIdle(Kind::kSongs); }, 20));
        }
        runFrames(10);
        if (c.message) {
            ASSERT_NE(m_screen->messageBox(), nullptr);
            EXPECT_TRUE(screentest::hasLabelWithText(
                m_screen->messageBox(),
                c.listCleared ? text(Texts::kCheckConnection) + "\n" + text(Texts::kConnectionFailed)
                              : text(Texts::kJsonErrorTitle) + "\n" + text(Texts::kJsonError)));
            if (c.listCleared) {
                save("connection-failed.png");
            }
        } else {
            EXPECT_EQ(m_screen->messageBox(), nullptr);
        }
        EXPECT_EQ(loaded(Kind::kSongs), c.listCleared ? 0u : before);
        EXPECT_FALSE(m_screen->loadMoreIndicator()->isVisible());
        EXPECT_FALSE(m_mask->isVisible());
        // The end of the list stays in view, but no request follows until the user scrolls:
        // the box is not shown again.
        engine::Node* box = m_screen->messageBox();
        // These frames pass without any touch. A request repeated by itself would show as a new
        // box or a changed count; comparing pointers also covers the case without a box, where
        // both are null.
        runFrames(120);
        ASSERT_TRUE(stepUntil([&] { return sectionIdle(Kind::kSongs); }, 20));
        EXPECT_EQ(m_screen->messageBox(), box);
        EXPECT_EQ(loaded(Kind::kSongs), c.listCleared ? 0u : before);
        // The box has to go before the next turn, which otherwise could take it for its own.
        closeMessage();
        m_screen->setEnableLayer(Kind::kSongs);  // collapses it for the next case
    }
}

}  // namespace
