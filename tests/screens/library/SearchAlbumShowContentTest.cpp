/*
 * Opens an album's page from the search results and checks that playing, collecting and a failed
 * song request behave as a user would see them. The helpers find an album with enough songs and
 * dig the two buttons out of a song row; the shared checks of the base fixture then tap those
 * buttons and compare the session and the host with the page's own song list. Tests that collect
 * sign in first, because a guest gets the sign-in box instead. The last test skips the results and
 * loads the page directly with a cover address.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SearchDrillDownFixture.h"
#include "engine/ui/Menu.h"
#include "screens/tiles/FileNames.h"

namespace {

// One album's page, opened from the album tiles of the search results.
class SearchAlbumShowContentTest : public SearchDrillDownFixture {
protected:
    // Opens an album of at least `songs` songs from the first results of a search; false when
    // no keyword gives one.
    bool openAlbumWithSongs(size_t songs) {
        // Called while the results of the current search are still loaded, so the index points
        // into that search's album list. The count is asked of the service because the album's
        // page isn't open yet.
        const auto hasTheSongs = [&](unsigned index) {
            const AlbumData album = session().getSearchAlbumListByIndex(index);
            return serviceAlbumSongs("", album.albumCode).size() >= songs;
        };
        return openFirstResultThat(Kind::kAlbums, "of " + std::to_string(songs) + " songs", hasTheSongs);
    }
    // The add (0) or play (1) button of a song row on the page.
    engine::MenuItem* rowButton(unsigned row, size_t which) {
        // A row without a cell gives null, as does a cell without a matching menu; the shared
        // checks assert on null before they tap.
        engine::TableViewCell* cell = m_albumPage->songTable()->cellAtIndex(row);
        if (!cell) {
            return nullptr;
        }
        // The buttons are recognised by structure: the first direct child that is a menu with
        // exactly two entries. `which` isn't range-checked, so it must be 0 or 1.
        for (engine::Node* child : cell->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child); menu && menu->getChildren().size() == 2) {
                return dynamic_cast<engine::MenuItem*>(menu->getChildren()[which]);
            }
        }
        return nullptr;
    }
};

TEST_F(SearchAlbumShowContentTest, PlayingARowPutsTheWholeAlbumAtTheHeadInItsOrderAndPlaysThatRow) {
    // Five songs leave neighbours on both sides of the touched row 2. The list must then still
    // start with song 0 while the now-playing index is 2, which tells "whole album in order" apart
    // from "touched song first".
    ASSERT_TRUE(openAlbumWithSongs(5));
    const std::vector<AlbumSongData> songs = m_albumPage->songs();
    ASSERT_GE(songs.size(), 5u);
    expectPlayingPutsTheSongsAtTheHead(songs, rowButton(2, 1), 2, m_albumPage->playAllButton());
}

TEST_F(SearchAlbumShowContentTest, CollectingHandsTheWholeAlbumOrOneSongToTheAddScene) {
    signInAsDemoUser();
    ASSERT_TRUE(openAlbumWithSongs(3));
    const std::vector<AlbumSongData> songs = m_albumPage->songs();
    // A fatal assertion inside a helper only returns from that helper. Without this wrapper the
    // test would go on to tap a row button while the first add scene might still be open. The
    // single-song check comes last because it leaves its scene open.
    ASSERT_NO_FATAL_FAILURE(
        expectCollectingAllOpensTheAddScene(m_albumPage->collectAllButton(), songs, Texts::kAddAlbumTitle));
    expectAddingOneOpensTheAddScene(rowButton(1, 0), songs[1]);
}

TEST_F(SearchAlbumShowContentTest, AGuestIsAskedToSignInInsteadOfCollecting) {
    ASSERT_TRUE(openAlbumWithSongs(1));
    expectEachAsksAGuestToSignIn({m_albumPage->collectAllButton(), rowButton(0, 0)});
}

TEST_F(SearchAlbumShowContentTest, EveryFailureOfTheSongRequestOpensAnEmptyPageWithTheConnectionMessage) {
    // The dropped connection only ends when the read times out, so the limit is lowered before the
    // first request.
    FHttpClient::getInstance()->setTimeoutForRead(1);
    search(candidateKeywords().front());
    ASSERT_GT(session().getSizeofSearchAlbumList(), 0u);
    for (const Fault& fault : kSongRequestFaults) {
        SCOPED_TRACE(std::string(fault.name) + " " + fault.value);
        // Each turn ends with this same album loaded successfully. Cached answers are dropped so
        // that the next opening has to ask the service and meets the fault.
        TaskDataCache::ClearCache();
        setServiceFault(fault.name, fault.value);
        openFromResults(Kind::kAlbums, 0);
        EXPECT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_SEARCH_ALBUM_SHOW));
        ASSERT_NO_FATAL_FAILURE(expectConnectionMessageThenClose(m_albumPage.get()));
        // The page goes back; the album opens with its songs once the service answers.
        tapNode(m_albumPage->backButton());
        ASSERT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_SEARCH));
        // Only the fault is lifted here and the cache is left alone, so a failed answer that had
        // been kept as the album's songs would show up as an empty page below.
        setServiceFault("reset", "1");
        openFromResults(Kind::kAlbums, 0);
        EXPECT_FALSE(m_albumPage->songs().empty());
        tapNode(m_albumPage->backButton());
    }
}

TEST_F(SearchAlbumShowContentTest, ACoverAddressIsDownloadedFromThatAddress) {
    const std::string keyword = candidateKeywords().front();
    const Json::Value first = serviceSearch(keyword, "type=album&limitcount=1")["albumlist"][0u];
    const std::string address = first["imagecode"].asString();
    ASSERT_NE(address.find("http://"), std::string::npos);
    session().showMainContent(CONTENT_SEARCH_ALBUM_SHOW);
    m_albumPage->loadData(address, first["albumname"].asString(), first["singername"].asString());
    ASSERT_NE(m_albumPage->albumTile(), nullptr);
    DownloadPic* picture = m_albumPage->albumTile()->getPicture();
    EXPECT_EQ(picture->getKind(), DownloadPic::kImage);
    // The download finishes some frames later, so the test steps until a file is shown. Only the
    // file names are compared, as the picture is shown from a local file and not from the address
    // itself.
    ASSERT_TRUE(stepUntil([&] { return !picture->getShownFile().empty(); }));
    EXPECT_EQ(getFileName(picture->getShownFile()), getFileName(address));
}

}  // namespace
