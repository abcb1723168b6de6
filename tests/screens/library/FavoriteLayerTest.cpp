/*
 * Drives the playlist screen by touch and checks that the service, the session's list, the tiles
 * and the song panel still agree afterwards. A test usually prepares playlists on the service,
 * opens the screen, acts through the fixture's helpers and waits for the requests before it
 * compares. Other tests cover a guest, leaving while a request runs, and failures that
 * setServiceFault() switches on for one endpoint. After a failure or an early leave the mask must
 * be gone and the session marked for a reload.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FavoriteLayerFixture.h"
#include "engine/base/StringFormat.h"
#include "framework/FHttpClient.h"
#include "framework/TaskDataCache.h"
#include "support/NodeSearch.h"

namespace {

class FavoriteLayerTest : public FavoriteLayerFixture {};

TEST_F(FavoriteLayerTest, ListsTheUsersPlaylistsWithTheirSongCounts) {
    const std::string filled = createThroughService("旅行歌單");
    const std::vector<std::string> codes = songsOfHotAlbums(3);
    ASSERT_EQ(codes.size(), 3u);
    addThroughService(codes, filled);
    openScreen();

    // Compared without sorting, so the order must match the service's as well, in the session's
    // list and in the tiles.
    EXPECT_EQ(screenPlaylists(), servicePlaylists());
    EXPECT_EQ(shownTiles(), servicePlaylists());
    const int index = indexOf(filled);
    ASSERT_GE(index, 0);
    // The session keeps the song count in downloadState, and the tile prints it after a slash:
    // three added codes give 3 here and "/3" on the label.
    EXPECT_EQ(session().getMultiPlayListByIndex(static_cast<size_t>(index)).downloadState, 3);
    EXPECT_EQ(tileAt(static_cast<unsigned>(index))->getCountLabel()->getString(), "/3");
    // The first playlist is selected and its songs are asked for.
    EXPECT_EQ(m_screen->selectedIndex(), 0);
    EXPECT_EQ(m_screen->details()->playlistId(), servicePlaylists().front().id);
    EXPECT_FALSE(m_mask->isVisible());
}

TEST_F(FavoriteLayerTest, CreatingRenamingAndDeletingByTouchKeepTheServiceAndTheScreenAlike) {
    openScreen();

    // A new playlist: the add button opens the panel with its name editor.
    tapNode(m_screen->addButton());
    ASSERT_TRUE(m_screen->newListPanel()->isVisible());
    // The session's lock is held while the panel is open and has to be released once the name is
    // accepted, or navigation would stay locked.
    EXPECT_TRUE(session().getLock());
    EXPECT_EQ(engine::EditBox::activeEditBox(), m_screen->newListPanel()->cell()->getEditBox());
    typeIntoActiveBox("夜晚散步");
    ASSERT_TRUE(waitForScreen());
    EXPECT_FALSE(m_screen->newListPanel()->isVisible());
    EXPECT_FALSE(session().getLock());
    EXPECT_EQ(resultTitle(), text(Texts::kAddPlaylist));
    EXPECT_EQ(resultMessage(), text(Texts::kAddDone));
    // Sorted on both sides because the order may differ now: the screen puts the new playlist at
    // index 0, whatever its place in the service's list.
    EXPECT_EQ(sorted(screenPlaylists()), sorted(servicePlaylists()));
    EXPECT_EQ(m_screen->selectedIndex(), 0);
    EXPECT_EQ(m_screen->selectedPlaylist().listName, "夜晚散步");
    EXPECT_EQ(tileAt(0)->getNameLabel()->getString(), "夜晚散步");
    // The id is kept because the name is about to change; after the deletion it is what proves
    // that this very playlist is gone.
    const std::string created = m_screen->selectedPlaylist().playListId;

    // Renaming the selected playlist through its tile's editor.
    tapNode(m_screen->details()->editNameButton());
    // The tile's editor needs some frames to open. Until it is the active box, typed text would
    // not reach it.
    runFrames(40);
    ASSERT_EQ(engine::EditBox::activeEditBox(), tileAt(0)->getEditBox());
    typeIntoActiveBox("清晨跑步");
    ASSERT_TRUE(waitForScreen());
    EXPECT_EQ(tileAt(0)->getNameLabel()->getString(), "清晨跑步");
    EXPECT_EQ(m_screen->selectedPlaylist().listName, "清晨跑步");
    EXPECT_EQ(sorted(screenPlaylists()), sorted(servicePlaylists()));

    // Deleting it: delete mode shows the playlist's delete button on the slid panel.
    slidePanel();
    tapNode(m_screen->details()->deleteModeButton());
    ASSERT_TRUE(m_screen->details()->deletePlaylistButton()->isVisible());
    tapNode(m_screen->details()->deletePlaylistButton());
    EXPECT_TRUE(screentest::hasLabelWithText(m_screen->confirmBox(),
                                             text(Texts::kConfirmDeletePlaylist) + "\n" + "清晨跑步"));
    confirm();
    EXPECT_EQ(resultTitle(), text(Texts::kDeletePlaylist));
    EXPECT_EQ(resultMessage(), text(Texts::kDeleteDone));
    EXPECT_FALSE(m_screen->confirmBox()->isVisible());
    EXPECT_EQ(indexOf(created), -1);
    // With the created playlist gone the orders must agree again, so nothing is sorted here.
    EXPECT_EQ(screenPlaylists(), servicePlaylists());
    EXPECT_EQ(shownTiles(), servicePlaylists());
    // The panel must have moved on to the newly selected playlist and not still name the deleted
    // one.
    EXPECT_EQ(m_screen->details()->playlistId(), m_screen->selectedPlaylist().playListId);
    // The panel is back beside the column.
    EXPECT_EQ(m_screen->slideToggle()->getSelectedIndex(), 0u);
    // The panel's swallow flag goes down together with the slide;
    // OpeningAPlaylistAndPlayingItFillsTheNowPlayingList sees it raised while the panel is out.
    EXPECT_FALSE(m_screen->details()->getSwallow());
}

// No playlist is created, so the one selected on opening is the default. The refusal comes only
// after the confirmation, as a message on the result card.
TEST_F(FavoriteLayerTest, TheDefaultPlaylistCannotBeDeleted) {
    openScreen();
    const std::vector<Playlist> before = servicePlaylists();
    // With an empty list the comparisons at the end would hold without proving anything.
    ASSERT_FALSE(before.empty());
    slidePanel();
    tapNode(m_screen->details()->deleteModeButton());
    tapNode(m_screen->details()->deletePlaylistButton());
    confirm();
    EXPECT_EQ(resultMessage(), text(Texts::kCannotDeleteDefaultList));
    EXPECT_EQ(servicePlaylists(), before);
    EXPECT_EQ(screenPlaylists(), before);
}

// The deleted index no longer exists afterwards, so the selection has to step back. With the
// default playlist and two more, index 2 is deleted and the selection must end on 1.
TEST_F(FavoriteLayerTest, DeletingTheLastPlaylistSelectsTheNewLast) {
    createThroughService("第一");
    const std::string last = createThroughService("第二");
    openScreen();
    const int index = indexOf(last);
    // Makes sure the playlist really is at the end of the list; anywhere else its index would stay
    // valid after the deletion and the case would not be tested.
    ASSERT_EQ(index, static_cast<int>(session().getSizeofMultiPlayList()) - 1);
    selectPlaylist(index);
    slidePanel();
    tapNode(m_screen->details()->deleteModeButton());
    tapNode(m_screen->details()->deletePlaylistButton());
    confirm();
    EXPECT_EQ(resultMessage(), text(Texts::kDeleteDone));
    EXPECT_EQ(m_screen->selectedIndex(), index - 1);
    // The copy, the panel and the tile all name the same playlist.
    const MultiPlayListData newLast = session().getMultiPlayListByIndex(static_cast<size_t>(index - 1));
    EXPECT_EQ(m_screen->selectedPlaylist().playListId, newLast.playListId);
    EXPECT_EQ(m_screen->selectedPlaylist().listName, "第一");
    EXPECT_EQ(m_screen->details()->playlistId(), newLast.playListId);
    EXPECT_EQ(screenPlaylists(), servicePlaylists());
}

TEST_F(FavoriteLayerTest, AnEmptyNameRenamesNothingAndNeitherDoesTheRenameButtonWithoutPlaylists) {
    createThroughService("原名");
    openScreen();
    const int index = indexOf(servicePlaylists().back().id);
    selectPlaylist(index);
    tapNode(m_screen->details()->editNameButton());
    runFrames(40);
    ASSERT_EQ(engine::EditBox::activeEditBox(), tileAt(static_cast<unsigned>(index))->getEditBox());
    // Spaces alone count as an empty name. No request starts, so the screen is not waiting two
    // frames later and both sides keep the old name.
    typeIntoActiveBox("   ");
    runFrames(2);
    EXPECT_FALSE(m_screen->isWaiting());
    EXPECT_EQ(tileAt(static_cast<unsigned>(index))->getNameLabel()->getString(), "原名");
    EXPECT_EQ(servicePlaylists().back().name, "原名");

    // With the list emptied on the screen's side, the button opens no editor.
    session().clearMultiPlayList();
    tapNode(m_screen->details()->editNameButton());
    runFrames(40);
    EXPECT_EQ(engine::EditBox::activeEditBox(), nullptr);
}

TEST_F(FavoriteLayerTest, AGuestIsAskedToSignIn) {
    signInAsGuest();
    session().setAnonymous(true);
    // The steps of openScreen() without its wait: no request is expected for a guest, so two
    // frames are enough for the sign-in box to show.
    buildContent();
    showScreen();
    runFrames(2);
    EXPECT_TRUE(m_signInBox->isVisible());
    EXPECT_FALSE(m_screen->isWaiting());
    EXPECT_EQ(session().getSizeofMultiPlayList(), 0u);
    EXPECT_EQ(m_screen->numberOfCellsInTableView(m_screen->playlistTable()), 0u);
}

TEST_F(FavoriteLayerTest, OpeningAPlaylistAndPlayingItFillsTheNowPlayingList) {
    const std::string playlist = createThroughService("派對");
    const std::vector<std::string> codes = songsOfHotAlbums(3);
    addThroughService(codes, playlist);
    openScreen();
    selectPlaylist(indexOf(playlist));
    const std::deque<PlayListData>& songs = m_screen->details()->songs();
    ASSERT_EQ(songs.size(), 3u);
    // The latest addition first.
    EXPECT_EQ(songs[0].productCode, codes[2]);
    EXPECT_EQ(songs[2].productCode, codes[0]);

    slidePanel();
    EXPECT_TRUE(m_screen->details()->getSwallow());
    tapNode(m_screen->details()->playAllButton());
    // The test host records the calls made to the Java side, and the last one is the latest song
    // handed to the player. The vector is a snapshot, so it has to be fetched again after the next
    // tap.
    std::vector<engine::JniHelperTestHost::Call> calls = host().callsTo("setMediaPlayerDataSource");
    // Must be fatal, as back() on an empty vector is undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_NE(calls.back().args.at(0).asString().find(songs[0].href), std::string::npos);
    ASSERT_GE(session().getSizeofNowPlayingList(), 3u);
    for (size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(session().getNowPlayingListByIndex(index).productCode, songs[index].productCode);
        EXPECT_EQ(session().getNowPlayingListByIndex(index).mediaType, "audio");
    }
    // The song id is a position in the now-playing list: 0 after playing all, 2 after the third
    // row's button further down.
    EXPECT_EQ(session().getNowPlayingSongID(), 0);

    // A row's play button plays that song from the same list.
    engine::TableViewCell* row = m_screen->details()->songTable()->cellAtIndex(2);
    ASSERT_NE(row, nullptr);
    // A row's first child is its menu. The play button is the menu's last item; in delete mode the
    // delete button is its first.
    engine::Menu* rowMenu = dynamic_cast<engine::Menu*>(row->getChildren().front());
    ASSERT_NE(rowMenu, nullptr);
    tapNode(rowMenu->getChildren().back());
    calls = host().callsTo("setMediaPlayerDataSource");
    EXPECT_NE(calls.back().args.at(0).asString().find(songs[2].href), std::string::npos);
    EXPECT_EQ(session().getNowPlayingSongID(), 2);
    // Still three: playing a row moves within the list and does not append the playlist a second
    // time.
    EXPECT_EQ(session().getSizeofNowPlayingList(), 3u);
}

TEST_F(FavoriteLayerTest, DeletingASongRemovesItFromTheServiceAndLowersTheCount) {
    const std::string playlist = createThroughService("工作");
    const std::vector<std::string> codes = songsOfHotAlbums(2);
    addThroughService(codes, playlist);
    openScreen();
    const int index = indexOf(playlist);
    selectPlaylist(index);
    slidePanel();
    // Delete mode has to be on before the row is fetched, because it decides which button comes
    // first in the row's menu.
    tapNode(m_screen->details()->deleteModeButton());
    engine::TableViewCell* row = m_screen->details()->songTable()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    engine::Menu* rowMenu = dynamic_cast<engine::Menu*>(row->getChildren().front());
    ASSERT_NE(rowMenu, nullptr);
    const std::string songName = m_screen->details()->songs().front().songName;
    tapNode(rowMenu->getChildren().front());  // the delete button comes first in delete mode
    EXPECT_TRUE(screentest::hasLabelWithText(m_screen->confirmBox(),
                                             text(Texts::kConfirmDeleteSong) + "\n" + songName));
    confirm();
    EXPECT_EQ(resultTitle(), text(Texts::kDeleteSongs));
    EXPECT_EQ(resultMessage(), text(Texts::kDeleteDone));
    // The latest addition is on top, so row 0 holds codes[1]. Deleting it leaves codes[0] on the
    // service and in the panel.
    EXPECT_EQ(serviceSongsOf(playlist), std::vector<std::string>{codes[0]});
    ASSERT_EQ(m_screen->details()->songs().size(), 1u);
    EXPECT_EQ(m_screen->details()->songs().front().productCode, codes[0]);
    // The count drops from 2 to 1 in the session's list and from there on the tile, without a new
    // visit to the screen.
    EXPECT_EQ(session().getMultiPlayListByIndex(static_cast<size_t>(index)).downloadState, 1);
    EXPECT_EQ(tileAt(static_cast<unsigned>(index))->getCountLabel()->getString(), "/1");
}

TEST_F(FavoriteLayerTest, CreatingTheLastPlaylistBelowTheLimitReportsTheLimitAndListsIt) {
    // The default playlist and seven more: the eighth made on the screen leaves nine of ten.
    for (int made = 1; made <= 7; ++made) {
        createThroughService("清單" + std::to_string(made));
    }
    openScreen();
    tapNode(m_screen->addButton());
    typeIntoActiveBox("第九");
    ASSERT_TRUE(waitForScreen());
    // The limit message comes with a creation that succeeded. The screen must not take it for a
    // failure, which would leave the service with nine playlists and the column with eight.
    EXPECT_EQ(resultMessage(), text(Texts::kPlaylistLimitReached));
    EXPECT_FALSE(m_screen->newListPanel()->isVisible());
    EXPECT_EQ(servicePlaylists().size(), 9u);
    // The service made it, so the screen lists it too.
    ASSERT_EQ(session().getSizeofMultiPlayList(), 9u);
    // Looked for by name in the whole list, so the test doesn't depend on where the new playlist
    // is put.
    bool listed = false;
    for (size_t index = 0; index < session().getSizeofMultiPlayList(); ++index) {
        listed = listed || session().getMultiPlayListByIndex(index).listName == "第九";
    }
    EXPECT_TRUE(listed);
}

TEST_F(FavoriteLayerTest, TheNewPlaylistPanelClosesByTouchBackAndLeaving) {
    openScreen();
    tapNode(m_screen->addButton());
    ASSERT_TRUE(m_screen->newListPanel()->isVisible());
    tap(engine::Point(500, 300));  // outside the tile
    runFrames(1);
    EXPECT_FALSE(m_screen->newListPanel()->isVisible());
    EXPECT_FALSE(session().getLock());

    // Each way of closing the panel is tried from a newly opened one, since each has to release
    // the lock on its own.
    tapNode(m_screen->addButton());
    m_screen->newListPanel()->keyBackClicked();
    EXPECT_FALSE(m_screen->newListPanel()->isVisible());
    EXPECT_FALSE(session().getLock());

    // An empty name sends nothing.
    tapNode(m_screen->addButton());
    // Unlike an accepted name, an empty one leaves the panel open, and the last step relies on
    // that: it leaves the screen from this state.
    typeIntoActiveBox("");
    EXPECT_FALSE(m_screen->isWaiting());
    EXPECT_TRUE(m_screen->newListPanel()->isVisible());

    // Leaving the screen with the panel open does not keep the navigation locked.
    showOtherScreen();
    EXPECT_FALSE(m_screen->newListPanel()->isVisible());
    EXPECT_FALSE(session().getLock());
}

TEST_F(FavoriteLayerTest, AnswersAfterLeavingChangeNothingAndTheNextVisitReloads) {
    buildContent();
    // The delay keeps the answers on their way while the screen is left.
    setServiceFault("latency", "300");
    showScreen();
    // Proves that a request is pending; otherwise leaving would have nothing to interrupt.
    ASSERT_TRUE(m_screen->isWaiting());
    showOtherScreen();
    EXPECT_FALSE(FavoriteLayer::isFavoriteLayer);
    // Leaving before the load has finished marks the list for a reload, which the visit at the end
    // of the test carries out and then clears.
    EXPECT_TRUE(session().getAdjustFavorite());
    EXPECT_FALSE(m_mask->isVisible());
    // Both counts must reach zero: a request that has finished can still have its answer queued,
    // and that answer is the one that must change nothing.
    stepUntil([] {
        FHttpClient* client = FHttpClient::getInstance();
        return client->getRunningRequestCount() == 0 && client->getWaitingResponseCount() == 0;
    });
    runFrames(5);
    // The late answer was dropped and did not fill the list of a screen no longer shown.
    EXPECT_EQ(session().getSizeofMultiPlayList(), 0u);

    setServiceFault("reset", "1");
    showScreen();
    ASSERT_TRUE(waitForScreen());
    EXPECT_EQ(screenPlaylists(), servicePlaylists());
    EXPECT_FALSE(session().getAdjustFavorite());
}

TEST_F(FavoriteLayerTest, FailedPlaylistInfoStillDrawsTheColumn) {
    createThroughService("甲");
    createThroughService("乙");
    buildContent();
    // Only the song request fails. The list of playlists still loads, so the column has names to
    // draw although the details are missing.
    setServiceFault("status", "MyPlayList:500");
    showScreen();
    ASSERT_TRUE(waitForScreen());
    EXPECT_TRUE(screentest::hasLabelWithText(m_screen->messageBox(), text(Texts::kConnectionFailedPopup)));
    EXPECT_TRUE(session().getAdjustFavorite());
    EXPECT_EQ(shownTiles(), servicePlaylists());
    EXPECT_FALSE(m_mask->isVisible());
}

// Every request of the screen failing in each way the service fails: the connection message,
// the mask gone, and a reload on the next visit.
TEST_F(FavoriteLayerTest, EveryServiceFailureShowsTheConnectionMessage) {
    const std::vector<std::string> song = songsOfHotAlbums(1);
    std::string playlist;
    int made = 0;
    // A dropped answer may come after the service did the work: each case starts from a
    // playlist holding one song.
    auto preparePlaylist = [&] {
        // Covers the first pass, where there is no playlist yet, and passes after a deletion that
        // did reach the service. The counter gives each replacement a name of its own.
        if (playlist.empty() || serviceSongsOf(playlist).empty()) {
            playlist = createThroughService("失敗測試" + std::to_string(++made));
            addThroughService(song, playlist);
        }
    };
    // Each pattern is filled with an endpoint's name and later split at its first equals sign into
    // the fault's name and value.
    const std::vector<std::string> switches = {"status=%s:500", "malformed=%s", "drop=%s"};
    struct Request {
        const char* endpoint;
        std::function<void()> act;
    };
    // Each action ends with the touch that sends its request and leaves the waiting and checking
    // to the loop. The captures are by reference, so an action uses the playlist prepared for its
    // own pass.
    const Request requests[] = {
        {"MultiPlayList", [&] { showScreen(); }},
        {"MyPlayList", [&] { selectPlaylistWithoutWaiting(indexOf(playlist)); }},
        {"newMultiPlayList",
         [&] {
             tapNode(m_screen->addButton());
             typeIntoActiveBox("新的");
         }},
        {"modifyMultiPlayList",
         [&] {
             tapNode(m_screen->details()->editNameButton());
             runFrames(40);
             typeIntoActiveBox("改名");
         }},
        {"delMultiPlayList",
         [&] {
             slidePanel();
             tapNode(m_screen->details()->deleteModeButton());
             tapNode(m_screen->details()->deletePlaylistButton());
             // Taps the button directly instead of calling confirm(), which would wait for the
             // request itself; the loop does that for every action alike.
             tapNode(m_screen->confirmBox()->getButtonMenu()->getChildren().back());
         }},
        {"DeleteMyPlaylist",
         [&] {
             slidePanel();
             tapNode(m_screen->details()->deleteModeButton());
             engine::TableViewCell* row = m_screen->details()->songTable()->cellAtIndex(0);
             // A fatal assertion in a lambda leaves only the lambda; the loop's own checks still
             // run after it.
             ASSERT_NE(row, nullptr);
             tapNode(row->getChildren().front()->getChildren().front());
             tapNode(m_screen->confirmBox()->getButtonMenu()->getChildren().back());
         }},
    };
    // The content is built once and serves all 18 passes, six requests with three faults each, so
    // a state left over from one pass would show in the next.
    buildContent();
    // A dropped answer ends only by running into the read timeout, so a short one keeps those
    // passes quick.
    FHttpClient::getInstance()->setTimeoutForRead(1);
    for (const Request& request : requests) {
        for (const std::string& pattern : switches) {
            const std::string setting = engine::formatString(pattern.c_str(), request.endpoint);
            SCOPED_TRACE(setting);
            // Start from a fresh visit with the playlist selected.
            closeMessageBox();
            ASSERT_EQ(m_screen->messageBox(), nullptr);
            showOtherScreen();
            // The reset must come before preparePlaylist(), whose own calls to the service would
            // otherwise meet the fault of the last pass.
            setServiceFault("reset", "1");
            preparePlaylist();
            // Marks the list as out of date, so that showing the screen sends its requests again.
            session().setAdjustFavorite(true);
            // For MultiPlayList showing the screen is the action itself, so it must not happen
            // early. Creating a playlist needs the screen but no particular selection; the
            // remaining requests work on the prepared playlist.
            if (std::string(request.endpoint) != "MultiPlayList") {
                showScreen();
                ASSERT_TRUE(waitForScreen());
                if (std::string(request.endpoint) != "newMultiPlayList") {
                    selectPlaylist(indexOf(playlist));
                }
            }
            // "status=MyPlayList:500" has its first equals sign at 6, which gives "status" and
            // "MyPlayList:500".
            const size_t equals = setting.find('=');
            // Set after the visit has loaded, so only the action that follows fails.
            setServiceFault(setting.substr(0, equals), setting.substr(equals + 1));
            request.act();
            ASSERT_TRUE(waitForScreen());
            ASSERT_NE(m_screen->messageBox(), nullptr);
            EXPECT_TRUE(
                screentest::hasLabelWithText(m_screen->messageBox(), text(Texts::kConnectionFailedPopup)));
            // A normal load clears this flag, so after the failed action it must be up again for
            // the next visit to reload.
            EXPECT_TRUE(session().getAdjustFavorite());
            EXPECT_FALSE(m_mask->isVisible());
            // Matters for the two deletions, where the box was open when the request was sent: it
            // must close on failure too.
            EXPECT_FALSE(m_screen->confirmBox()->isVisible());
        }
    }
}

}  // namespace
