/*
 * Drives the album screen against the demo service: the wall of hot albums with event banners, the
 * walls of the categories, and an album opened in place with its songs. A touched tile passes
 * through three states that the tests wait for separately: its songs are asked for, the tile opens
 * in an animation, and the album is open. The session's lock is held from the touch until the
 * album is closed or given up. Expected lists come from the tests' own requests to the service.
 * Faults are set before the touch that should meet them and lifted before the screen is expected
 * to recover.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NewAlbumScreenFixture.h"
#include "screens/tiles/TileStyle.h"
#include "screens/tiles/WallColumn.h"
#include "support/NodeSearch.h"

namespace {

// The column size is a pure calculation on two counts, so it is tested without building a screen.
TEST(NewAlbumHotWall, ColumnsAreSizedByTheLongerOfAlbumsAndBanners) {
    struct SizeCase {
        int hotAlbums;
        int events;
        int columnSize;
    };
    // A block is ten positions high and takes seven albums or three banners. Eight albums are one
    // block and one more, which needs 11; seven banners are two blocks and one more, which needs
    // 21, and the larger number wins. Four banners alone give 10 + 1 = 11.
    const SizeCase cases[] = {
        {8, 7, 21},   // two album blocks but three banner blocks: the banners decide
        {36, 6, 51},  // six blocks of albums, two of banners: the albums decide (1 + 10 x 5)
        {7, 3, 10},   // one block of each
        {0, 0, 0},   {0, 4, 11},
    };
    for (const SizeCase& size : cases) {
        SCOPED_TRACE(std::to_string(size.hotAlbums) + " albums, " + std::to_string(size.events) + " events");
        EXPECT_EQ(NewAlbumLayer::hotWallColumnSize(size.hotAlbums, size.events), size.columnSize);
    }
}

class NewAlbumLayerTest : public NewAlbumScreenFixture {
protected:
    // Asks the service itself, so the expected codes do not depend on what the screen has stored.
    // They keep the order of the answer, because callers compare whole lists. An answer without
    // songs gives an empty list.
    std::vector<std::string> songCodesOf(const std::string& albumId) {
        const Json::Value answer = albumSongAnswer(albumId);
        std::vector<std::string> codes;
        for (const Json::Value& song : answer["getAlbumSong"]) {
            codes.push_back(song["ProductCode"].asString());
        }
        return codes;
    }

    // Waits for the request to end before looking for the message box, and checks that the loading
    // mask went away with it. A failed ASSERT here leaves only this helper; the calling test runs
    // on.
    void waitForFailureMessage() {
        ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }, 20));
        runFrames(2);
        ASSERT_NE(m_screen->messageBox(), nullptr);
        EXPECT_TRUE(screentest::hasLabelWithText(m_screen->messageBox(), kConnectionFailed));
        EXPECT_FALSE(m_mask->isVisible());
        EXPECT_FALSE(session().getLeaveLoadingMask());
    }
};

// The hot wall is built from data the session already holds, so the tiles and banners have to be
// there at once, without a waiting phase.
TEST_F(NewAlbumLayerTest, FirstEntryShowsTheSessionsHotAlbumsWithBannersWithoutAsking) {
    openScreen();
    EXPECT_FALSE(m_screen->isWaiting()) << "the opening scene fetched the hot albums already";
    EXPECT_TRUE(m_screen->isHotWall());
    ASSERT_EQ(m_screen->albums().size(), session().getSizeofHotAlbumData());
    EXPECT_EQ(idsOf(m_screen->albums()), idsOf(hotAlbumAnswer()["getHotAlbum"]));
    EXPECT_EQ(m_screen->tiles().size(), m_screen->albums().size());
    // With a single event, the check below that the banners share one column would prove nothing.
    ASSERT_GT(session().getSizeofPromoEventList(), 1u);
    ASSERT_EQ(m_screen->banners().size(), session().getSizeofPromoEventList());
    for (size_t index = 0; index < m_screen->tiles().size(); ++index) {
        SCOPED_TRACE(index);
        const AlbumButton* tile = m_screen->tiles()[index].get();
        EXPECT_NE(tile->getPlayItem(), nullptr);
        // Hot tiles fill the left and middle columns only; banners have the right one.
        const int pattern = static_cast<int>(index % 7);
        // Tests both directions at once: positions 0 to 2 of a group of seven must be in the first
        // column, and 3 to 6 must not. Index 8 is position 1 and belongs there; index 10 is
        // position 3 and does not.
        EXPECT_EQ(tile->getParent() == tile->getParent()->getParent()->getChildren()[0], pattern <= 2);
    }
    for (const auto& banner : m_screen->banners()) {
        EXPECT_EQ(banner->getParent(), m_screen->banners()[0]->getParent());
    }
    const auto* column = static_cast<const WallColumn*>(m_screen->tiles()[0]->getParent());
    const int columnSize = NewAlbumLayer::hotWallColumnSize(static_cast<int>(m_screen->albums().size()),
                                                            static_cast<int>(m_screen->banners().size()));
    // The height comes from the longer of albums and banners, so a column of albums is also tall
    // enough for the banner column beside it.
    EXPECT_FLOAT_EQ(column->getContentSize().height, WallColumn::wallHeight(columnSize, column->rowHeight()));
    EXPECT_FALSE(logContains("a required layout node is missing"));
}

// Follows the tiles through one full round of the pattern and one step into the next.
TEST_F(NewAlbumLayerTest, CategoryWallPlacesTilesInTheTenPositionPattern) {
    openScreen();
    chooseCategory(kMandarin);
    EXPECT_FALSE(m_screen->isHotWall());
    EXPECT_EQ(m_screen->category(), "01");
    const Json::Value answer = newAlbumAnswer("01");
    EXPECT_EQ(idsOf(m_screen->albums()), idsOf(answer["getNewAlbum"]));
    EXPECT_EQ(m_screen->albums()[0].image, m_screen->albums()[0].albumId) << "covers are found by album id";
    EXPECT_TRUE(m_screen->banners().empty());
    // Ten tiles for the pattern and an eleventh that shows it starting over.
    ASSERT_GE(m_screen->tiles().size(), 11u);
    struct Slot {
        int column;
        bool large;
    };
    // Positions 0 to 2 go to the left column, 3 to 6 to the middle and 7 to 9 to the right.
    // Position 10 repeats position 0: left and large.
    const Slot slots[11] = {{0, true}, {0, true}, {0, false}, {1, false}, {1, false}, {1, false},
                            {1, true}, {2, true}, {2, true},  {2, true},  {0, true}};
    // A tile's parent is its column and the column's parent holds the columns in order, so the
    // slot's number can index the children.
    const engine::Node* container = m_screen->tiles()[0]->getParent()->getParent();
    for (int index = 0; index < 11; ++index) {
        SCOPED_TRACE(index);
        const AlbumButton* tile = m_screen->tiles()[index].get();
        EXPECT_EQ(tile->getParent(), container->getChildren()[slots[index].column]);
        // The width of 200 only separates the two tile sizes; the exact sizes are not fixed by
        // this test.
        EXPECT_EQ(tile->getTileItem()->getContentSize().width >= 200, slots[index].large);
    }
    EXPECT_EQ(m_screen->pageToggle()->getSelectedIndex(), 0) << "the page turned back to the wall";
}

// Follows one album from opening to closing. The steps build on each other: the second play finds
// the songs already in the now-playing list, and the last check needs the album closed.
TEST_F(NewAlbumLayerTest, OpenAlbumListsItsSongsAndItsRowsPlayAndTheTileClosesIt) {
    openScreen();
    chooseCategory(kMandarin);
    const int index = visibleTile();
    ASSERT_GE(index, 0);
    // Kept from before the opening, to prove that closing puts the wall back where the user had
    // scrolled it.
    const float offsetBefore = m_screen->wallView()->getContentOffset().y;
    openAlbum(index);
    const AlbumData& album = m_screen->albums()[index];
    const Json::Value songs = albumSongAnswer(album.albumId)["getAlbumSong"];
    // Two songs are needed because row 1 is played below.
    ASSERT_GE(songs.size(), 2u);
    std::vector<std::string> expected;
    for (const Json::Value& song : songs) {
        expected.push_back(song["ProductCode"].asString());
    }
    EXPECT_EQ(codesOf(m_screen->songs()), expected);
    // The count is asked from the data source, so it also covers rows that are not on the screen.
    EXPECT_EQ(m_screen->songTable()->getDataSource()->numberOfCellsInTableView(m_screen->songTable()),
              expected.size());
    EXPECT_TRUE(session().getLock()) << "navigation waits until the album is closed";
    const engine::TableViewCell* firstRow = m_screen->songTable()->cellAtIndex(0);
    ASSERT_NE(firstRow, nullptr);
    // A long name is cut to fit its row, so the expected text goes through the same shortening
    // before it is compared.
    EXPECT_TRUE(screentest::hasLabelWithText(
        firstRow, "1." + TileStyle::shortened(m_screen->songs()[0].songName, 240, 28)));

    // A row's play button puts the album at the head of the now-playing list and plays that song.
    host().clearCalls();
    // The second argument picks the button: 1 is play, while the playlist tests pass 0 for add.
    engine::MenuItem* play = rowButton(1, 1);
    ASSERT_NE(play, nullptr);
    tapNode(play);
    std::vector<Started> starts = started();
    // The recorded calls are cleared before each tap, so exactly one start has to belong to it.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].address, m_screen->songs()[1].href);
    EXPECT_TRUE(starts[0].audio);
    // Only as many codes as the album has songs are compared: the head of the list, whatever may
    // stand behind it.
    EXPECT_EQ(nowPlayingCodes(expected.size()), expected);
    EXPECT_EQ(session().getNowPlayingSongID(), 1);

    // Play all starts the first song.
    host().clearCalls();
    tapNode(m_screen->playAllButton());
    starts = started();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].address, m_screen->songs()[0].href);
    EXPECT_EQ(nowPlayingCodes(expected.size()), expected);
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
    EXPECT_EQ(session().getSizeofNowPlayingList(), expected.size()) << "no song is listed twice";

    closeOpenAlbum(index);
    EXPECT_FALSE(session().getLock());
    EXPECT_EQ(m_screen->openIndex(), -1);
    EXPECT_FLOAT_EQ(m_screen->wallView()->getContentOffset().y, offsetBefore);
    // The play icon must be visible again once its tile is back on the wall.
    EXPECT_NE(m_screen->tiles()[index]->getPlayItem()->getOpacity(), 0);
    host().clearCalls();
    // The handler is called directly, past the touch handling, so it has to refuse by itself and
    // cannot rely on the button being out of reach.
    m_screen->OnClick(m_screen->playAllButton());
    EXPECT_TRUE(started().empty()) << "a closed album plays nothing";
}

TEST_F(NewAlbumLayerTest, TilesPlayIconPlaysTheWholeAlbumWithoutOpeningIt) {
    openScreen();
    const int index = visibleTile();
    ASSERT_GE(index, 0);
    runFrames(40);  // the play icon takes touches once it is fully shown
    host().clearCalls();
    tapNode(m_screen->tiles()[index]->getPlayItem());
    ASSERT_TRUE(m_screen->isWaiting());
    // The songs have to be fetched before they can play, so the start comes only after the waiting
    // ends.
    ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
    const Json::Value songs = albumSongAnswer(m_screen->albums()[index].albumId)["getAlbumSong"];
    std::vector<std::string> expected;
    for (const Json::Value& song : songs) {
        expected.push_back(song["ProductCode"].asString());
    }
    EXPECT_EQ(nowPlayingCodes(expected.size()), expected);
    const std::vector<Started> starts = started();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].address, songs[0]["href"].asString());
    // The same request for songs also serves opening an album; here it must leave no open tile, no
    // lock and no mask behind.
    EXPECT_FALSE(m_screen->isAlbumOpen());
    EXPECT_FALSE(session().getLock());
    EXPECT_FALSE(m_mask->isVisible());
}

TEST_F(NewAlbumLayerTest, SignedInUserAddsTheAlbumAndASongToAPlaylistOnTheService) {
    signInAsDemoUser();
    openScreen();
    const int index = visibleTile();
    ASSERT_GE(index, 0);
    openAlbum(index);
    const std::vector<std::string> albumCodes = codesOf(m_screen->songs());
    const std::string playlistId = servicePlaylists().at(0).id;
    // The playlist must start empty, so that its later contents are exactly what this test added.
    ASSERT_TRUE(serviceSongsOf(playlistId).empty());

    tapNode(m_screen->collectButton());
    // Only the beginning is compared, since the text for a whole album may go on after the first
    // song's code.
    EXPECT_EQ(session().getAddProductCode().substr(0, albumCodes[0].size()), albumCodes[0]);
    addToFirstPlaylist();
    EXPECT_EQ(serviceSongsOf(playlistId), albumCodes);
    runFrames(2);

    // One row: a playlist that has the whole album keeps it; a fresh one gets the song alone.
    ASSERT_TRUE(m_screen->isAlbumOpen());
    engine::MenuItem* add = rowButton(2, 0);
    ASSERT_NE(add, nullptr);
    tapNode(add);
    // For a single song the stored text is that one code and nothing else.
    EXPECT_EQ(session().getAddProductCode(), albumCodes[2]);
    EXPECT_EQ(session().getAddMessage(), m_screen->songs()[2].songName);
    addToFirstPlaylist();
    // The song came in with the album already, so adding it again must change neither the length
    // nor the order.
    EXPECT_EQ(serviceSongsOf(playlistId), albumCodes);
}

TEST_F(NewAlbumLayerTest, GuestIsShownTheSignInBoxInsteadOfTheAddScene) {
    openScreen();
    const int index = visibleTile();
    ASSERT_GE(index, 0);
    openAlbum(index);
    for (engine::MenuItem* button : {m_screen->collectButton(), rowButton(0, 0)}) {
        // Hidden before each tap, so the row's button has to bring the box up itself and cannot
        // pass on the result of the collect button.
        m_signInBox->setVisible(false);
        ASSERT_NE(button, nullptr);
        tapNode(button);
        runFrames(2);
        EXPECT_EQ(director()->getRunningScene(), m_mainScene);
        EXPECT_TRUE(m_signInBox->isVisible());
    }
}

TEST_F(NewAlbumLayerTest, BannerShowsTheEventsScreenAtItsEvent) {
    openScreen();
    // The second banner is tapped, so opening the first event whatever was touched would not pass.
    ASSERT_GE(m_screen->banners().size(), 2u);
    tapNode(m_screen->banners()[1]->getItem());
    EXPECT_EQ(session().getBannerID(), 1);
    EXPECT_EQ(session().getNowContent(), CONTENT_ACTIVITY);
    EXPECT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_ACTIVITY));
    EXPECT_EQ(session().getTopOfStateStack(), CONTENT_ACTIVITY);
}

TEST_F(NewAlbumLayerTest, TouchBegunOutsideTheContentBandOpensNothing) {
    openScreen();
    const int index = visibleTile();
    ASSERT_GE(index, 0);
    const engine::Point tile = centreOf(m_screen->tiles()[index]->getTileItem());
    // One start lies above the content band and one below it. Both touches end on the tile, so it
    // is the place where a touch begins that decides.
    for (float startY : {880.0f, 150.0f}) {
        press(engine::Point(tile.x, startY));
        move(tile);
        release(tile);
        runFrames(1);
        EXPECT_FALSE(m_screen->isWaiting()) << startY;
        EXPECT_EQ(m_screen->openIndex(), -1) << startY;
        EXPECT_FALSE(session().getLock()) << startY;
    }
}

// Touching the tile again while it is still opening leaves it open; once open it closes. A
// second album touched while the first opens does nothing.
TEST_F(NewAlbumLayerTest, AlbumTouchedAgainWhileOpeningCanStillBeClosed) {
    openScreen();
    const int index = visibleTile();
    // Passing a tile's index asks for a different visible tile; the assert on the result makes
    // sure there is a second one to touch.
    const int other = visibleTile(index);
    ASSERT_GE(other, 0);
    tapNode(m_screen->tiles()[index]->getTileItem());
    ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
    // The songs have arrived but the opening animation has only just begun. The assert that
    // follows confirms the test is inside that short phase.
    runFrames(2);
    ASSERT_FALSE(m_screen->isAlbumOpen());
    tapNode(m_screen->tiles()[index]->getTileItem());
    tapNode(m_screen->tiles()[other]->getTileItem());
    EXPECT_FALSE(m_screen->isWaiting()) << "the other album is not asked for";
    // Neither of the two touches may have stopped the first opening, so it has to finish with the
    // album that was touched first.
    ASSERT_TRUE(runFramesUntil([&] { return m_screen->isAlbumOpen(); }));
    EXPECT_EQ(m_screen->openIndex(), index);
    closeOpenAlbum(index);
    EXPECT_FALSE(m_screen->isAlbumOpen());
    EXPECT_FALSE(session().getLock());
}

TEST_F(NewAlbumLayerTest, TouchingAnotherAlbumWhileOneIsOpenSwitchesToItsSongs) {
    openScreen();
    const int first = visibleTile();
    const int second = visibleTile(first);
    ASSERT_GE(second, 0);
    openAlbum(first);
    tapNode(m_screen->tiles()[second]->getTileItem());
    ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
    // An open album alone proves nothing here, because the first one was open already. The index
    // must have moved to the second tile and its animation must have ended before the songs and
    // buttons can be used.
    ASSERT_TRUE(runFramesUntil([&] {
        return m_screen->openIndex() == second && m_screen->isAlbumOpen() &&
               !m_screen->openingTile()->getActionByTag(NewAlbumLayer::kTileActionTag);
    }));
    const std::vector<std::string> expected = songCodesOf(m_screen->albums()[second].albumId);
    EXPECT_EQ(codesOf(m_screen->songs()), expected);
    EXPECT_EQ(m_screen->songTable()->getDataSource()->numberOfCellsInTableView(m_screen->songTable()),
              expected.size());
    // One album replaces the other without the screen being closed between them, so the lock has
    // to hold throughout.
    EXPECT_TRUE(session().getLock());
    host().clearCalls();
    tapNode(m_screen->playAllButton());
    ASSERT_EQ(started().size(), 1u);
    // Play all must use the new album's songs, not those of the album that was open before.
    EXPECT_EQ(started()[0].address, m_screen->songs()[0].href);
    closeOpenAlbum(second);
    EXPECT_FALSE(session().getLock());
}

// The back key gives up an album whose songs are loading: navigation is free again, and the
// late answer opens nothing, not even after another album was chosen.
TEST_F(NewAlbumLayerTest, BackKeyWhileSongsLoadDropsTheAnswerAndUnlocks) {
    openScreen();
    const int first = visibleTile();
    const int second = visibleTile(first);
    ASSERT_GE(second, 0);
    // The delay keeps the answer on its way long enough for the back key to come first.
    setServiceFault("latency", "300");
    tapNode(m_screen->tiles()[first]->getTileItem());
    ASSERT_TRUE(m_screen->isWaiting());
    EXPECT_TRUE(session().getLock());
    m_screen->keyBackClicked();
    EXPECT_FALSE(session().getLock());
    EXPECT_FALSE(m_mask->isVisible());
    // Giving up must forget the tile as well as the request, or the late answer would still find
    // something to open.
    EXPECT_EQ(m_screen->openIndex(), -1);
    EXPECT_EQ(m_screen->openingTile(), nullptr);
    // The second request is made without the delay, so its answer may overtake the first one.
    setServiceFault("reset", "1");
    tapNode(m_screen->tiles()[second]->getTileItem());
    // Waits for the given-up transfer too, so that its answer has really come in before the result
    // is judged.
    ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting() && transfersDone(); }));
    ASSERT_TRUE(runFramesUntil([&] { return m_screen->isAlbumOpen(); }));
    // Gives an opening wrongly set off by the late answer the time to show itself.
    runFrames(60);
    EXPECT_EQ(m_screen->openIndex(), second);
    const std::vector<std::string> expected = songCodesOf(m_screen->albums()[second].albumId);
    EXPECT_EQ(codesOf(m_screen->songs()), expected);
}

// The open album belongs to the wall that is being replaced, so its tile, its songs and the lock
// all have to go with it.
TEST_F(NewAlbumLayerTest, ChoosingACategoryWhileAnAlbumIsOpenClosesItFirst) {
    openScreen();
    const int index = visibleTile();
    openAlbum(index);
    chooseCategory(kKorean);
    EXPECT_EQ(m_screen->category(), "04");
    EXPECT_FALSE(m_screen->isAlbumOpen());
    EXPECT_EQ(m_screen->openIndex(), -1);
    EXPECT_EQ(m_screen->openingTile(), nullptr);
    EXPECT_FALSE(session().getLock());
    EXPECT_TRUE(m_screen->songs().empty());
    // The table must be empty as well as the song list, otherwise rows could still ask for songs
    // that are gone.
    EXPECT_EQ(m_screen->songTable()->getDataSource()->numberOfCellsInTableView(m_screen->songTable()), 0u);
    // The wall has to scroll again once the album on it is gone.
    EXPECT_TRUE(m_screen->wallView()->isTouchEnabled());
    // The new wall opens albums again.
    const int next = visibleTile();
    ASSERT_GE(next, 0);
    openAlbum(next);
    EXPECT_EQ(m_screen->openIndex(), next);
}

TEST_F(NewAlbumLayerTest, EveryFailureShowsTheConnectionMessageAndTheScreenStaysUsable) {
    // Name and value describe the fault to the service; the tag says which entry of the category
    // page is touched, so both kinds of wall are covered.
    const CategoryFault cases[] = {
        {"status", "getNewAlbum:500", kMandarin},
        {"malformed", "getNewAlbum", kMandarin},
        {"drop", "getNewAlbum", kMandarin},
        {"latency", "2500", kMandarin},  // past the client's one-second time-out
        {"status", "getHotAlbum:503", NewAlbumLayer::kHotAlbumTag},
        {"malformed", "getHotAlbum", NewAlbumLayer::kHotAlbumTag},
        {"drop", "getHotAlbum", NewAlbumLayer::kHotAlbumTag},
    };
    openScreen();
    // Set before the loop so that the delayed answer counts as a failure: it takes 2.5 seconds and
    // the client waits one.
    FHttpClient::getInstance()->setTimeoutForRead(1);
    for (const CategoryFault& failure : cases) {
        SCOPED_TRACE(std::string(failure.name) + " " + failure.value);
        failAnswers(failure.name, failure.value);
        turnToCategoryPage();
        tapNode(m_screen->categoryMenu()->getChildByTag(failure.category));
        waitForFailureMessage();
        runFrames(30);
        EXPECT_TRUE(m_screen->albums().empty()) << "a failed answer leaves an empty wall";
        EXPECT_TRUE(m_screen->tiles().empty());
        EXPECT_TRUE(m_screen->banners().empty());
        EXPECT_EQ(m_screen->pageToggle()->getSelectedIndex(), 0) << "the page is back on the wall";

        // The service has to work again before the screen is entered, because that entry repeats
        // the failed request.
        healService();
        closeMessage();
        // The next entry asks again, and the wall page stays where it is.
        showOtherScreen();
        showScreen();
        // No category is chosen here: the screen itself remembers that its last load failed. The
        // retry also fills the wall again for the next case.
        ASSERT_TRUE(m_screen->isWaiting());
        ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
        runFrames(30);
        EXPECT_FALSE(m_screen->tiles().empty());
        EXPECT_EQ(m_screen->messageBox(), nullptr);
        EXPECT_EQ(m_screen->pageToggle()->getSelectedIndex(), 0);
    }
}

TEST_F(NewAlbumLayerTest, FailedSongAnswersShowTheMessageAndLeaveTheAlbumClosable) {
    const char* const faults[][2] = {{"status", "getAlbumSong:500"}, {"drop", "getAlbumSong"}};
    openScreen();
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault[0]);
        failAnswers(fault[0], fault[1]);
        const int index = visibleTile();
        ASSERT_GE(index, 0);
        tapNode(m_screen->tiles()[index]->getTileItem());
        waitForFailureMessage();
        closeMessage();
        setServiceFault("reset", "1");
        // The album opens although its songs never came. Without that the tile would stay touched
        // with no way to close it and release the lock.
        ASSERT_TRUE(runFramesUntil([&] { return m_screen->isAlbumOpen(); }));
        EXPECT_TRUE(m_screen->songs().empty());
        closeOpenAlbum(index);
        EXPECT_FALSE(session().getLock());

        // A play icon that fails plays nothing.
        failAnswers(fault[0], fault[1]);
        host().clearCalls();
        // The tile has just been closed, and its play icon takes touches only once it is fully
        // shown again.
        runFrames(40);
        tapNode(m_screen->tiles()[index]->getPlayItem());
        waitForFailureMessage();
        closeMessage();
        // A start from an earlier case cannot count here, because the record was cleared before
        // the tap.
        EXPECT_TRUE(started().empty());
    }
}

TEST_F(NewAlbumLayerTest, LeavingWhileAWallIsOnItsWayDropsItAndTheNextVisitAsksAgain) {
    openScreen();
    setServiceFault("latency", "300");
    turnToCategoryPage();
    tapNode(m_screen->categoryMenu()->getChildByTag(kMandarin));
    ASSERT_TRUE(m_screen->isWaiting());
    EXPECT_TRUE(m_mask->isVisible());
    // Read while the category is still on its way, so these are the hot albums that have to stay.
    const std::vector<std::string> hot = idsOf(m_screen->albums());
    showOtherScreen();
    EXPECT_FALSE(m_mask->isVisible());
    EXPECT_FALSE(session().getLeaveLoadingMask());
    ASSERT_TRUE(stepUntil([&] { return transfersDone(); }));
    // The transfer has ended by now; a few more frames give its answer the chance to appear if it
    // had not been dropped.
    runFrames(5);
    EXPECT_EQ(idsOf(m_screen->albums()), hot) << "the answer reached a screen that was not shown";
    EXPECT_EQ(m_screen->messageBox(), nullptr);

    setServiceFault("reset", "1");
    showScreen();
    ASSERT_TRUE(m_screen->isWaiting());
    ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
    // The screen keeps the category that was chosen before leaving, so the next visit asks for
    // that one and not for the hot albums.
    EXPECT_EQ(idsOf(m_screen->albums()), idsOf(newAlbumAnswer("01")["getNewAlbum"]));
}

TEST_F(NewAlbumLayerTest, LeavingWhileSongsLoadOpensNothingAndFreesNavigation) {
    openScreen();
    const int index = visibleTile();
    setServiceFault("latency", "300");
    tapNode(m_screen->tiles()[index]->getTileItem());
    ASSERT_TRUE(m_screen->isWaiting());
    showOtherScreen();
    // The lock has to go at once on leaving, not when the answer arrives, or it would hold on the
    // other screen.
    EXPECT_FALSE(session().getLock());
    ASSERT_TRUE(stepUntil([&] { return transfersDone(); }));
    setServiceFault("reset", "1");
    showScreen();
    // A long run after the return, so an opening that had merely been put off would have finished
    // before the checks.
    runFrames(120);
    EXPECT_FALSE(m_screen->isAlbumOpen());
    EXPECT_EQ(m_screen->openIndex(), -1);
    EXPECT_FALSE(session().getLock());
    openAlbum(index);  // and it opens when touched again
}

// Leaving while the songs of a second album load keeps the first open, and the second can be
// switched to after the return.
TEST_F(NewAlbumLayerTest, LeavingWhileSwitchingKeepsTheOpenAlbumAndSwitchesLater) {
    openScreen();
    const int first = visibleTile();
    const int second = visibleTile(first);
    ASSERT_GE(second, 0);
    openAlbum(first);
    // Saved before the second album is touched, to show later that the first one kept its rows.
    const std::vector<std::string> firstSongs = codesOf(m_screen->songs());
    setServiceFault("latency", "300");
    tapNode(m_screen->tiles()[second]->getTileItem());
    ASSERT_TRUE(m_screen->isWaiting());
    showOtherScreen();
    ASSERT_TRUE(stepUntil([&] { return transfersDone(); }));
    setServiceFault("reset", "1");
    showScreen();
    runFrames(60);
    EXPECT_TRUE(m_screen->isAlbumOpen());
    EXPECT_EQ(m_screen->openIndex(), first);
    EXPECT_EQ(codesOf(m_screen->songs()), firstSongs);
    // Unlike leaving with no album open, the lock stays here, because the first album is still
    // open after the return.
    EXPECT_TRUE(session().getLock());
    tapNode(m_screen->tiles()[second]->getTileItem());
    // The dropped request must not leave the second tile marked as asked for, or this touch would
    // do nothing.
    ASSERT_TRUE(m_screen->isWaiting()) << "the second album is asked for again";
    ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
    ASSERT_TRUE(runFramesUntil([&] {
        return m_screen->openIndex() == second && m_screen->isAlbumOpen() &&
               !m_screen->openingTile()->getActionByTag(NewAlbumLayer::kTileActionTag);
    }));
    EXPECT_EQ(codesOf(m_screen->songs()), songCodesOf(m_screen->albums()[second].albumId));
}

// A wall rebuilt while an album was half open forgets the tile: its saved animation never runs.
TEST_F(NewAlbumLayerTest, WallRebuiltOnReturnDropsTheHalfOpenedAlbum) {
    openScreen();
    const int index = visibleTile();
    tapNode(m_screen->tiles()[index]->getTileItem());
    ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
    runFrames(2);
    // The tile must already be opening, otherwise the rest of the test would hold without proving
    // anything.
    ASSERT_NE(m_screen->openingTile(), nullptr);
    // A failed category load while the album opens leaves a retry for the next entry.
    setServiceFault("status", "getNewAlbum:500");
    // Called directly instead of through the category page, so the load starts while the tile is
    // still in the middle of its animation.
    m_screen->loadCatagoryData("01");
    waitForFailureMessage();
    // The failed load has emptied the wall, so a pointer kept to the old tile would lead to one
    // that is no longer on it.
    EXPECT_EQ(m_screen->openingTile(), nullptr);
    closeMessage();
    showOtherScreen();
    healService();
    showScreen();
    ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
    // Long enough for an animation left over from the old wall to run to its end and open an album
    // by mistake.
    runFrames(240);
    EXPECT_FALSE(m_screen->isAlbumOpen());
    EXPECT_EQ(m_screen->openIndex(), -1);
    EXPECT_FALSE(session().getLock());
}

TEST_F(NewAlbumLayerTest, ScrollingAWallOf36AlbumsLoadsCoversFourAtATimeWithAFlatNodeCount) {
    openScreen();
    chooseCategory(kKorean);
    ASSERT_EQ(m_screen->tiles().size(), 36u);
    // Walks the tree with its own stack and counts the root and what hangs below it, shown or
    // hidden; a node without children counts as 1.
    auto countNodes = [](const engine::Node* node) {
        size_t count = 0;
        std::vector<const engine::Node*> pending{node};
        while (!pending.empty()) {
            const engine::Node* next = pending.back();
            pending.pop_back();
            ++count;
            pending.insert(pending.end(), next->getChildren().begin(), next->getChildren().end());
        }
        return count;
    };
    // A small delay on each answer makes downloads overlap across frames, so the counter can be
    // seen above zero.
    setServiceFault("latency", "20");
    int mostAtOnce = 0;
    // Taken after the wall is built and before the first scroll; the same count at the end means
    // that scrolling and loading covers left no nodes behind.
    const size_t before = countNodes(scene());
    // Six drags in turn, three upwards in y from 300 to 800 and three back, so the tiles come into
    // view and leave it repeatedly.
    for (int pass = 0; pass < 6; ++pass) {
        const bool down = pass % 2 == 0;
        const engine::Point from(320, down ? 300 : 800);
        const engine::Point to(320, down ? 800 : 300);
        press(from);
        for (int step = 1; step <= 10; ++step) {
            // Ten steps of 50 with a frame after each, so y goes 350, 400 and so on to 800; one
            // jump would skip the positions between them.
            move(engine::Point(from.x, from.y + (to.y - from.y) * step / 10));
            runFrames(1);
            mostAtOnce = std::max(mostAtOnce, DownloadPic::m_iNowDownloadPicCount);
        }
        release(to);
        // The sampling goes on after the release, because downloads begun during the drag may
        // still be running.
        for (int frame = 0; frame < 30; ++frame) {
            runFrames(1);
            mostAtOnce = std::max(mostAtOnce, DownloadPic::m_iNowDownloadPicCount);
        }
    }
    // Besides answering whether the downloads are done, it samples the counter whenever it is
    // asked, so the peak is also watched during the final wait.
    const auto downloadsEnded = [&] {
        mostAtOnce = std::max(mostAtOnce, DownloadPic::m_iNowDownloadPicCount);
        for (const auto& tile : m_screen->tiles()) {
            if (tile->getPicture()->isDownloading()) {
                return false;
            }
        }
        return picturesSettled();
    };
    ASSERT_TRUE(stepUntil(downloadsEnded, 60));
    // Every cover shows, but those the service sends in a format the client cannot draw.
    const size_t refused =
        static_cast<size_t>(std::count_if(m_log.begin(), m_log.end(), [](const std::string& line) {
            return line.find("cannot load picture") != std::string::npos;
        }));
    const size_t shown = static_cast<size_t>(
        std::count_if(m_screen->tiles().begin(), m_screen->tiles().end(),
                      [](const auto& tile) { return !tile->getPicture()->getShownFile().empty(); }));
    // The two counts together must cover the whole wall: a cover that neither shows nor left a
    // message in the log would be missing from the sum.
    EXPECT_EQ(shown + refused, m_screen->tiles().size());
    EXPECT_LE(refused, 1u);
    EXPECT_LE(mostAtOnce, 4);
    // Without a download seen at all, the limit of four would hold trivially.
    EXPECT_GT(mostAtOnce, 0);
    EXPECT_EQ(countNodes(scene()), before);
}

TEST_F(NewAlbumLayerTest, ScreenshotsOfTheHotWallTheCategoryPageAndAnOpenAlbum) {
    openScreen();
    ASSERT_TRUE(stepUntil([&] { return everyTilePictureShown(); }, 60));
    // Lets the play icons become fully visible before the picture is taken.
    runFrames(40);
    saveScreenshot("hot-wall.png");
    turnToCategoryPage();
    saveScreenshot("category-page.png");
    tapNode(m_screen->pageToggle());
    runFrames(30);
    // The tile is picked after the page has turned back, since only then is the wall in view
    // again.
    openAlbum(visibleTile());
    runFrames(30);
    saveScreenshot("open-album.png");
}

}  // namespace
