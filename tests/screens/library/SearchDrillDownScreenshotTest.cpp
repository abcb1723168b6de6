/*
 * Walks once through the results, the album page and the singer page, saving a picture of each
 * state, including the failed ones. Every step starts from where the previous one left the screen,
 * so the order of taps, faults and resets matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "SearchScreenFixture.h"
#include "support/NodeSearch.h"

namespace {

// Headless pictures of the drill-down pages in each state, written to screenshots/search-drill/.
class SearchDrillDownScreenshotTest : public SearchScreenFixture {
protected:
    void save(const std::string& name) { saveWithCovers("search-drill", name); }
    std::string keywordWithSingersAndAlbums() {
        for (const std::string& keyword : candidateKeywords()) {
            // Three of each kind fill both rows of tiles; if no candidate has that many, the first
            // one is used and the pictures are still taken.
            if (serviceTotal(keyword, Kind::kSingers) >= 3 && serviceTotal(keyword, Kind::kAlbums) >= 3) {
                return keyword;
            }
        }
        return candidateKeywords().front();
    }
};

TEST_F(SearchDrillDownScreenshotTest, EveryStateOfBothPages) {
    search(keywordWithSingersAndAlbums());
    save("results.png");

    openFromResults(Kind::kAlbums, 0);
    ASSERT_FALSE(m_albumPage->songs().empty());
    save("album-page.png");
    tapNode(m_albumPage->backButton());

    // Without cached answers the second album must be requested, so the fault reaches its page.
    TaskDataCache::ClearCache();
    setServiceFault("status", "getAlbumSong:503");
    openFromResults(Kind::kAlbums, 1);
    ASSERT_NE(m_albumPage->messageBox(), nullptr);
    save("album-page-failed.png");
    // The fault is lifted before leaving, or it would still be set for the pages that follow.
    setServiceFault("reset", "1");
    tapNode(screentest::findMenuItem(m_albumPage->messageBox()));
    tapNode(m_albumPage->backButton());

    openFromResults(Kind::kSingers, 0);
    ASSERT_FALSE(m_singerPage->songs().empty());
    save("singer-page.png");
    // A singer with a single album has no second row to tap, so this picture is skipped for them.
    if (session().getSizeofSearchSingerAlbumList() > 1) {
        tapNode(m_singerPage->albumTable()->cellAtIndex(1));
        ASSERT_TRUE(stepUntil([&] { return !m_singerPage->isLoadingSongs(); }));
        save("singer-page-second-album.png");
    }
    tapNode(m_singerPage->backButton());

    TaskDataCache::ClearCache();
    setServiceFault("status", "getSingerAlbum:503");
    openFromResults(Kind::kSingers, 1);
    ASSERT_NE(m_singerPage->messageBox(), nullptr);
    save("singer-page-failed.png");
}

}  // namespace
