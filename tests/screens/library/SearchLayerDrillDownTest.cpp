/*
 * Follows the user out of the search results and back: into the add-to-playlist scene, an album or
 * a singer, and finally to the first content. Each test searches a keyword with plenty of matches,
 * taps, and then compares three views of the same state: the enabled layer, the session's current
 * content and the navigation stack. Expected songs and albums are fetched from the service
 * separately, so the screen isn't checked against its own data. Two further tests cover a page
 * answer that arrives after its search was abandoned and the function menu's selection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SearchScreenFixture.h"
#include "screens/main/FunctionMenu.h"
#include "session/DataManager.h"
#include "support/StateStack.h"
#include "texts/Texts.h"

namespace {

// What the search screen does beyond its own results: the add button of a song row, opening an
// album or a singer from the results and coming back through the navigation stack, its back
// button, answers of an abandoned search and the function menu's mark.
class SearchLayerDrillDownTest : public SearchScreenFixture {
protected:
    // A keyword with at least four singers, albums and songs.
    std::string richKeyword() {
        // Songs must reach 30, far above the 4 loaded at first, so that pressing the songs' more
        // button leaves something to fetch.
        for (const std::string& keyword : candidateKeywords()) {
            if (serviceTotal(keyword, Kind::kSingers) >= 4 && serviceTotal(keyword, Kind::kAlbums) >= 4 &&
                serviceTotal(keyword, Kind::kSongs) >= 30) {
                return keyword;
            }
        }
        // Marks the test as failed but doesn't end it, since a fatal assertion can't be used in a
        // function that returns a value.
        ADD_FAILURE() << "no keyword with results of every kind";
        return std::string();
    }
    // Listed from the bottom up: with an album open it reads first content, results, album page.
    std::vector<int> stack() { return screentest::stateStackOf(session()); }
};

TEST_F(SearchLayerDrillDownTest, TheAddButtonOfASongRowPutsTheSongIntoTheChosenPlaylist) {
    signInAsDemoUser();
    search(richKeyword());
    // Copied before the tap, so that the checks below don't depend on the session's list staying
    // as it is.
    const AlbumSongData song = session().getSearchSongListByIndex(1);
    engine::MenuItem* add = songButton(1, 0);
    ASSERT_NE(add, nullptr);
    tapNode(add);
    runFrames(2);
    AddToSongListScene* addScene = addToPlaylistScene();
    ASSERT_NE(addScene, nullptr);
    EXPECT_EQ(session().getInitPlayListName(), song.songName);
    EXPECT_EQ(session().getAddMessage(), song.songName);
    EXPECT_EQ(session().getAddProductCode(), song.productCode);
    EXPECT_EQ(session().getAddTitle(), text(Texts::kAddSongTitle));
    // The playlists arrive after the scene has opened. The id is read before a row is tapped,
    // because the scene closes once the song has been added.
    ASSERT_TRUE(stepUntil([&] { return !addScene->playlistIds().empty(); }));
    const std::string playlistId = addScene->playlistIds().front();
    tap(engine::Point(318, 537));  // the first playlist row
    ASSERT_TRUE(stepUntil([&] { return director()->getRunningScene() == scene(); }));
    // The service is asked for the playlist's songs, which proves that the song was stored and not
    // merely that the scene closed.
    const std::vector<std::string> inPlaylist = serviceSongsOf(playlistId);
    EXPECT_NE(std::find(inPlaylist.begin(), inPlaylist.end(), song.productCode), inPlaylist.end());
}

TEST_F(SearchLayerDrillDownTest, AGuestPressingAddSeesTheSignInBoxAndStaysOnTheResults) {
    search(richKeyword());
    engine::MenuItem* add = songButton(0, 0);
    ASSERT_NE(add, nullptr);
    tapNode(add);
    runFrames(2);
    EXPECT_TRUE(m_signInBox->isVisible());
    EXPECT_EQ(addToPlaylistScene(), nullptr);
}

TEST_F(SearchLayerDrillDownTest, TheFirstThreeAlbumTilesShowTheirCovers) {
    search(richKeyword());
    // A tile that doesn't exist yet counts as not ready, so the wait covers both the building of
    // the tiles and the download of their covers.
    ASSERT_TRUE(stepUntil([&] {
        for (unsigned i = 0; i < 3; ++i) {
            AlbumButton* tile = tileOf(Kind::kAlbums, i);
            if (!tile || tile->getPicture()->getShownFile().empty()) {
                return false;
            }
        }
        return true;
    })) << "a cover stayed a placeholder";
    // Beyond the picture on the tile, the session must also report each cover as present under its
    // album code.
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_TRUE(session().AlbumImageIsExist(session().getSearchAlbumListByIndex(i).albumCode)) << i;
    }
}

TEST_F(SearchLayerDrillDownTest, AnAlbumOpensOnItsPageAndTheBackButtonsReturnThroughTheStack) {
    search(richKeyword());
    const AlbumData album = session().getSearchAlbumListByIndex(1);
    openFromResults(Kind::kAlbums, 1);
    EXPECT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_SEARCH_ALBUM_SHOW));
    EXPECT_EQ(session().getNowContent(), CONTENT_SEARCH_ALBUM_SHOW);
    EXPECT_EQ(stack(), (std::vector<int>{CONTENT_NEW_ALBUM, CONTENT_SEARCH, CONTENT_SEARCH_ALBUM_SHOW}));
    EXPECT_FALSE(m_mask->isVisible());
    const std::vector<AlbumSongData> expected = serviceAlbumSongs("", album.albumCode);
    // Two empty lists would compare equal, so an album without songs must not get as far as the
    // next check.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(productCodesOf(m_albumPage->songs()), productCodesOf(expected));
    EXPECT_EQ(m_albumPage->albumNameLabel()->getString(), album.albumName);
    EXPECT_EQ(m_albumPage->singerNameLabel()->getString(), album.singerName);
    ASSERT_NE(m_albumPage->albumTile(), nullptr);

    // Each back button takes exactly one entry off the stack: three entries become two here, and
    // the results' own button leaves one.
    tapNode(m_albumPage->backButton());
    EXPECT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_SEARCH));
    EXPECT_EQ(session().getNowContent(), CONTENT_SEARCH);
    EXPECT_EQ(stack(), (std::vector<int>{CONTENT_NEW_ALBUM, CONTENT_SEARCH}));
    tapNode(m_screen->backButton());
    EXPECT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_NEW_ALBUM));
    EXPECT_EQ(session().getNowContent(), CONTENT_NEW_ALBUM);
    EXPECT_EQ(stack(), std::vector<int>{CONTENT_NEW_ALBUM});
}

TEST_F(SearchLayerDrillDownTest, ASingerOpensOnTheirAlbumsWithTheFirstSelectedAndBackReturnsToTheResults) {
    search(richKeyword());
    const SingerData singer = session().getSearchSingerListByIndex(2);
    openFromResults(Kind::kSingers, 2);
    EXPECT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_SEARCH_SINGER_ALBUM));
    EXPECT_EQ(session().getNowContent(), CONTENT_SEARCH_SINGER_ALBUM);
    EXPECT_EQ(stack(), (std::vector<int>{CONTENT_NEW_ALBUM, CONTENT_SEARCH, CONTENT_SEARCH_SINGER_ALBUM}));
    const std::vector<std::string> albums = serviceSingerAlbumCodes(singer.singerCode);
    ASSERT_FALSE(albums.empty());
    // Fatal on purpose: the loop below indexes the session's list by the service's count, so the
    // sizes have to agree first.
    ASSERT_EQ(session().getSizeofSearchSingerAlbumList(), albums.size());
    EXPECT_EQ(session().getSearchSingerAlbumTotalCount(), albums.size());
    for (size_t i = 0; i < albums.size(); ++i) {
        EXPECT_EQ(session().getSearchSingerAlbumListByIndex(i).albumCode, albums[i]) << i;
    }
    // Nobody tapped an album, so the page must have selected index 0 itself and loaded the songs
    // of that album.
    EXPECT_EQ(m_singerPage->selectedIndex(), 0);
    const AlbumData first = session().getSearchSingerAlbumListByIndex(0);
    EXPECT_EQ(productCodesOf(m_singerPage->songs()),
              productCodesOf(serviceAlbumSongs(first.albumId, first.albumCode)));
    EXPECT_FALSE(m_mask->isVisible());

    tapNode(m_singerPage->backButton());
    EXPECT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_SEARCH));
    EXPECT_EQ(session().getNowContent(), CONTENT_SEARCH);
    EXPECT_EQ(stack(), (std::vector<int>{CONTENT_NEW_ALBUM, CONTENT_SEARCH}));
}

TEST_F(SearchLayerDrillDownTest, TheBackButtonCollapsesAnExpandedSectionBeforeItLeavesTheResults) {
    search(richKeyword());
    pressMore(Kind::kAlbums);
    ASSERT_EQ(session().getShowSearchLayer(), Kind::kAlbums);
    // Opened from the expanded albums and back again: the albums stay expanded.
    openFromResults(Kind::kAlbums, 4);
    tapNode(m_albumPage->backButton());
    ASSERT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_SEARCH));
    EXPECT_EQ(session().getShowSearchLayer(), Kind::kAlbums);

    // The first press only collapses the section, so layer and stack stay as they are and all
    // three sections are visible again. It takes the second press to leave for the first content.
    tapNode(m_screen->backButton());
    EXPECT_EQ(session().getShowSearchLayer(), SearchLayer::kNoneExpanded);
    EXPECT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_SEARCH));
    EXPECT_EQ(stack(), (std::vector<int>{CONTENT_NEW_ALBUM, CONTENT_SEARCH}));
    for (Kind kind : {Kind::kSingers, Kind::kAlbums, Kind::kSongs}) {
        EXPECT_TRUE(m_screen->section(kind)->isVisible()) << kind;
    }
    tapNode(m_screen->backButton());
    EXPECT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_NEW_ALBUM));
    EXPECT_EQ(stack(), std::vector<int>{CONTENT_NEW_ALBUM});
}

TEST_F(SearchLayerDrillDownTest, APageAnswerOfASearchAbandonedWithTheBackKeyIsDropped) {
    search(richKeyword());
    // Slowed only after the search is complete, so that just the page request is still under way
    // when the user leaves.
    setServiceFault("latency", "300");
    tapNode(m_screen->moreButton(Kind::kSongs));
    ASSERT_TRUE(m_screen->isWaiting(Kind::kSongs));
    ASSERT_TRUE(m_mask->isVisible());
    // The main scene's back key while a search shows the loading mask.
    session().setIsSearching(false);
    // These calls stand in for the back key: they mark the search as left for all three kinds,
    // although only the songs have a request outstanding.
    session().setLeaveSearchSinger(true);
    session().setLeaveSearchAlbum(true);
    session().setLeaveSearchSong(true);
    session().showMinPlayerLoadingMask(false);
    // The waiting state must end even though the answer is discarded. The extra frames then give a
    // late answer the chance to add songs, which would raise the count above 4.
    ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(Kind::kSongs); }));
    runFrames(5);
    EXPECT_EQ(loaded(Kind::kSongs), 4u) << "the answer was read";
    EXPECT_FALSE(m_mask->isVisible());
    EXPECT_EQ(m_screen->messageBox(), nullptr);

    // The next search reads its pages again.
    setServiceFault("reset", "1");
    // The test doesn't take the leave marks back itself, so growth past 4 songs shows that a new
    // search accepts page answers again.
    search(richKeyword());
    pressMore(Kind::kSongs);
    EXPECT_GT(loaded(Kind::kSongs), 4u);
}

TEST_F(SearchLayerDrillDownTest, EnteringTheResultsClearsTheFunctionMenuMark) {
    auto menu = engine::RefPtr<FunctionMenu>(engine::create<FunctionMenu>(&FunctionMenu::init));
    ASSERT_TRUE(menu);
    scene()->addChild(menu.get(), 6);
    // The session gets a plain pointer while this test holds the reference, which is why the
    // pointer is cleared at the end, before the reference goes.
    session().setFunctionMenu(menu.get());
    session().showMainContent(CONTENT_NEW_ALBUM);
    runFrames(1);
    // Gives the menu a selection first; otherwise -1 could simply mean that nothing had ever been
    // marked.
    menu->setLastID(CONTENT_BILLBOARD);
    search(richKeyword());
    EXPECT_EQ(menu->getSelectedIndex(), -1);
    // Back to the first content: the menu marks it again.
    tapNode(m_screen->backButton());
    EXPECT_EQ(menu->getSelectedIndex(), CONTENT_NEW_ALBUM);
    session().setFunctionMenu(nullptr);
}

}  // namespace
