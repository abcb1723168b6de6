/*
 * Tests the page that lists one singer's albums beside the songs of the selected album. Each test
 * first opens a fitting singer from real search results, then touches albums, song rows or buttons
 * and steps frames until the songs are no longer loading. What the page shows is compared with the
 * service's own answer for the same album, looked up by its place in the session's album list. The
 * failure tests clear the task cache before they set a fault, and reset the fault before they
 * check that the page has recovered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SearchDrillDownFixture.h"
#include "engine/ui/Menu.h"

namespace {

// One singer's albums, opened from the singer tiles of the search results.
class SearchSingerAlbumTest : public SearchDrillDownFixture {
protected:
    // Opens a singer of at least `albums` albums (other than `skipCode`) from the first results
    // of a search and keeps them in m_singer; false when no keyword gives one.
    bool openSingerWithAlbums(size_t albums, const std::string& skipCode = std::string()) {
        // The order of the two conditions spares a request to the service for the singer to be
        // skipped. m_singer is written only on a match, so rejected candidates leave it unchanged.
        const auto hasTheAlbums = [&](unsigned index) {
            const SingerData singer = session().getSearchSingerListByIndex(index);
            if (singer.singerCode == skipCode || serviceSingerAlbumCodes(singer.singerCode).size() < albums) {
                return false;
            }
            m_singer = singer;
            return true;
        };
        return openFirstResultThat(Kind::kSingers, "of " + std::to_string(albums) + " albums", hasTheAlbums);
    }
    // Works only for an album whose cell the table currently holds; for one out of sight
    // cellAtIndex gives null and the helper fails with the index.
    void touchAlbum(unsigned index) {
        engine::TableViewCell* cell = m_singerPage->albumTable()->cellAtIndex(index);
        ASSERT_NE(cell, nullptr) << index;
        tapNode(cell);
    }
    // Waits for the end of loading, not for success, so it serves the failure tests as well. It
    // returns quickly when nothing is loading, so a test that expects a request checks
    // isLoadingSongs first.
    void awaitSongs() {
        ASSERT_TRUE(stepUntil([&] { return !m_singerPage->isLoadingSongs(); }));
        runFrames(3);
    }
    std::vector<AlbumSongData> serviceSongsOfAlbum(size_t index) {
        const AlbumData album = session().getSearchSingerAlbumListByIndex(index);
        return serviceAlbumSongs(album.albumId, album.albumCode);
    }
    // The add (0) or play (1) button of song row `row`.
    engine::MenuItem* rowButton(unsigned row, size_t which) {
        // The row menus are direct children of this container, so one level of search is enough,
        // unlike on the results screen where they sit inside cells.
        for (engine::Node* child : m_singerPage->songView()->getContainer()->getChildren()) {
            auto* menu = dynamic_cast<engine::Menu*>(child);
            if (menu && menu->getChildren().size() == 2 &&
                menu->getChildren()[0]->getTag() == static_cast<int>(row)) {
                return dynamic_cast<engine::MenuItem*>(menu->getChildren()[which]);
            }
        }
        return nullptr;
    }
    // A missing cell also counts as not highlighted, so a false result alone does not prove that
    // the album is in view.
    bool highlighted(unsigned index) {
        engine::TableViewCell* cell = m_singerPage->albumTable()->cellAtIndex(index);
        return cell && cell->getChildByTag(SearchSingerAlbum::kHighlightTag) != nullptr;
    }
    float markerY() { return m_singerPage->bar()->getMarker()->getPositionY(); }

    SingerData m_singer;
};

TEST_F(SearchSingerAlbumTest, TouchingAnotherAlbumShowsItsSongsAndTheBarFollowsTheSelection) {
    ASSERT_TRUE(openSingerWithAlbums(2));
    EXPECT_TRUE(highlighted(0));
    EXPECT_FALSE(highlighted(1));
    EXPECT_EQ(m_singerPage->title()->getString(), session().getSearchSingerAlbumListByIndex(0).singerName);
    EXPECT_FLOAT_EQ(markerY(), m_singerPage->barYForSelection());

    touchAlbum(1);
    // Checked before any frame is stepped on purpose: the touch itself must start the request and
    // raise the mask.
    EXPECT_TRUE(m_singerPage->isLoadingSongs());
    EXPECT_TRUE(m_mask->isVisible());
    awaitSongs();
    EXPECT_EQ(m_singerPage->selectedIndex(), 1);
    EXPECT_TRUE(highlighted(1));
    EXPECT_FALSE(highlighted(0));
    EXPECT_EQ(productCodesOf(m_singerPage->songs()), productCodesOf(serviceSongsOfAlbum(1)));
    EXPECT_FALSE(m_mask->isVisible());
    // Gives the bar time to reach the new selection before its position is compared.
    runFrames(10);
    EXPECT_FLOAT_EQ(markerY(), m_singerPage->barYForSelection());
    // The list scrolled: the bar stays beside the selected cell.
    m_singerPage->albumTable()->setContentOffset(m_singerPage->albumTable()->getContentOffset() +
                                                 engine::Point(0, 40));
    runFrames(2);
    EXPECT_FLOAT_EQ(markerY(), m_singerPage->barYForSelection());

    // The selected album again: no new request.
    touchAlbum(1);
    EXPECT_FALSE(m_singerPage->isLoadingSongs());
    EXPECT_EQ(m_singerPage->selectedIndex(), 1);

    // An index past the list selects its last album.
    const size_t last = session().getSizeofSearchSingerAlbumList() - 1;
    m_singerPage->loadData(1000);
    awaitSongs();
    // With five albums, for example, index 1000 must end up as 4.
    EXPECT_EQ(m_singerPage->selectedIndex(), static_cast<int>(last));
    EXPECT_EQ(productCodesOf(m_singerPage->songs()), productCodesOf(serviceSongsOfAlbum(last)));
}

TEST_F(SearchSingerAlbumTest, PlayingARowOrAllPutsTheAlbumAtTheHeadInItsOrder) {
    ASSERT_TRUE(openSingerWithAlbums(1));
    const std::vector<AlbumSongData> songs = m_singerPage->songs();
    // Row 2 is played below, so the album needs at least three songs.
    ASSERT_GE(songs.size(), 3u);
    expectPlayingPutsTheSongsAtTheHead(songs, rowButton(2, 1), 2, m_singerPage->playAllButton());
}

TEST_F(SearchSingerAlbumTest, CollectingHandsAllSongsOrOneToTheAddSceneAndAGuestIsAskedToSignIn) {
    ASSERT_TRUE(openSingerWithAlbums(1));
    ASSERT_NO_FATAL_FAILURE(expectEachAsksAGuestToSignIn({m_singerPage->addAllButton(), rowButton(0, 0)}));

    signInAsDemoUser();
    // Copied by value, because the page loads its songs again when the add scene closes and the
    // expectations need the list as it was.
    const std::vector<AlbumSongData> songs = m_singerPage->songs();
    ASSERT_NO_FATAL_FAILURE(expectCollectingAllOpensTheAddScene(m_singerPage->addAllButton(), songs,
                                                                Texts::kAddRecommendSongsTitle));
    awaitSongs();  // the page shows the selected album's songs again on its return
    expectAddingOneOpensTheAddScene(rowButton(1, 0), songs[1]);
}

TEST_F(SearchSingerAlbumTest, AnotherSingerOpensAtTheirFirstAlbum) {
    ASSERT_TRUE(openSingerWithAlbums(2));
    touchAlbum(1);
    awaitSongs();
    ASSERT_EQ(m_singerPage->selectedIndex(), 1);
    // Copied because the next openSingerWithAlbums overwrites m_singer. Passing the code on as the
    // one to skip ensures a different singer, and the second album selected before must not carry
    // over to them.
    const std::string first = m_singer.singerCode;
    tapNode(m_singerPage->backButton());
    ASSERT_TRUE(openSingerWithAlbums(2, first));
    EXPECT_EQ(m_singerPage->selectedIndex(), 0);
    EXPECT_TRUE(highlighted(0));
    EXPECT_EQ(productCodesOf(m_singerPage->songs()), productCodesOf(serviceSongsOfAlbum(0)));
}

TEST_F(SearchSingerAlbumTest, AFailedAlbumListShowsTheConnectionMessageInsteadOfThePreviousSingersAlbums) {
    ASSERT_TRUE(openSingerWithAlbums(1));
    ASSERT_GT(session().getSizeofSearchSingerAlbumList(), 0u);
    tapNode(m_singerPage->backButton());
    // Opening the same singer a moment ago may have left the answer in the cache. Without clearing
    // it the request might not reach the service, and the fault would have no effect.
    TaskDataCache::ClearCache();
    setServiceFault("status", "getSingerAlbum:503");
    openFromResults(Kind::kSingers, 0);
    EXPECT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_SEARCH_SINGER_ALBUM));
    EXPECT_EQ(session().getSizeofSearchSingerAlbumList(), 0u);
    EXPECT_EQ(m_singerPage->albumTable()->cellAtIndex(0), nullptr);
    EXPECT_EQ(m_singerPage->title()->getString(), "");
    ASSERT_NO_FATAL_FAILURE(expectConnectionMessageThenClose(m_singerPage.get()));
    // The page stays usable: play-all does nothing, back returns to the results, the singer opens.
    tapNode(m_singerPage->playAllButton());
    // An empty record of this host call shows that play-all did not start anything from the empty
    // page.
    EXPECT_TRUE(host().callsTo("setMediaPlayerDataSource").empty());
    tapNode(m_singerPage->backButton());
    setServiceFault("reset", "1");
    openFromResults(Kind::kSingers, 0);
    EXPECT_GT(session().getSizeofSearchSingerAlbumList(), 0u);
    EXPECT_FALSE(m_singerPage->songs().empty());
}

TEST_F(SearchSingerAlbumTest, AFailedSongRequestShowsTheConnectionMessageAndTheNextAlbumStillLoads) {
    // A short read timeout keeps a request that gets no answer from holding up awaitSongs for
    // long.
    FHttpClient::getInstance()->setTimeoutForRead(1);
    ASSERT_TRUE(openSingerWithAlbums(2));
    // Touching the selected album sends no request, so the touches must alternate. Album 0 is
    // selected at the start; each round touches album 1 under the fault, then album 0 after the
    // reset, and leaves next at 1 for the following round.
    unsigned next = 1;
    for (const Fault& fault : kSongRequestFaults) {
        SCOPED_TRACE(std::string(fault.name) + " " + fault.value);
        TaskDataCache::ClearCache();
        setServiceFault(fault.name, fault.value);
        touchAlbum(next);
        awaitSongs();
        ASSERT_NO_FATAL_FAILURE(expectConnectionMessageThenClose(m_singerPage.get()));
        setServiceFault("reset", "1");
        next = 1 - next;
        touchAlbum(next);
        awaitSongs();
        EXPECT_EQ(productCodesOf(m_singerPage->songs()), productCodesOf(serviceSongsOfAlbum(next)));
        next = 1 - next;
    }
}

}  // namespace
