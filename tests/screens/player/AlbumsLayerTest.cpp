/*
 * Loads singers' albums into an albums view held by a full player and checks what reaches the
 * album strip, the song list, the marker, the loading overlay and the message boxes. A singer id
 * goes in through loadData, the test steps until the view has stopped waiting, and the shown ids
 * and song codes are compared with those the service gives. Taps on tiles, rows and album buttons
 * are then followed into started streams, the now-playing list and the add scene. The session, the
 * FullPlayerShared flags, the response cache, the service faults and the client's time-out are
 * shared state, so they have to be set before the request they should affect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AlbumsLayerFixture.h"
#include "engine/ui/Label.h"
#include "screens/common/PlayActions.h"
#include "support/NodeSearch.h"

namespace {

// The checks shared by several tests. Two of them only read the view;
// expectConnectionMessageAndClose also taps the box's button, so the box is hidden afterwards and
// a later pass can tell a newly shown one.
class AlbumsLayerTest : public AlbumsLayerFixture {
protected:
    // Albums for which tile() gives null are skipped, so this covers the tiles that exist now and
    // passes when there are none. With album 0 selected out of two, (255, 30) expects 255 on tile
    // 0 and 30 on tile 1.
    void expectTileOpacities(uint8_t selected, uint8_t others) {
        for (unsigned album = 0; album < m_view->albums().size(); ++album) {
            if (engine::Node* shown = tile(album)) {
                EXPECT_EQ(shown->getOpacity(),
                          static_cast<int>(album) == m_view->selectedAlbum() ? selected : others)
                    << "album " << album;
            }
        }
    }
    // The failure box of the view or of its song list sits on the full player, shows the connection
    // message, and its button closes it.
    void expectConnectionMessageAndClose(CustomPopUpBox* box) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // remaining checks still run.
        ASSERT_NE(box, nullptr) << "no message box";
        EXPECT_EQ(box->getParent(), m_player.get()) << "the box is not on the full player";
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(screentest::hasLabelWithText(box, text(Texts::kConnectionFailedPopup)));
        engine::Node* okItem = screentest::findMenuItem(box);
        ASSERT_NE(okItem, nullptr);
        tapNode(okItem);
        EXPECT_FALSE(box->isVisible());
    }
    // Either pointer may be null, and a closed box can still exist while hidden, so both the
    // pointer and the visibility count.
    bool anyBoxShown() const {
        for (CustomPopUpBox* box : {m_view->popUpBox(), songList()->popUpBox()}) {
            if (box && box->isVisible()) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(AlbumsLayerTest, TheSingersAlbumsArriveWithTheFirstAlbumsSongsAndTheMarkerUnderIt) {
    const std::string singer = singerWithAlbums(2);
    // The expected ids and their order come from the service, not from the view under test.
    const std::vector<std::string> albums = serviceAlbumIds(singer);
    ASSERT_GE(albums.size(), 2u);
    m_view->loadData(singer);
    // Read before any step is run, so the overlay has to be shown by loadData itself and not by a
    // later frame.
    EXPECT_TRUE(m_overlay->isVisible()) << "no loading overlay while the albums are asked for";
    // No tile is tapped here: the wait has to last through the album answer and the song request
    // that follows it, because the songs are compared straight after.
    ASSERT_TRUE(stepUntil([&] { return !viewIsWaiting(); }));
    runFrames(1);

    EXPECT_EQ(shownAlbumIds(), albums);
    EXPECT_EQ(m_view->selectedAlbum(), 0);
    EXPECT_TRUE(FullPlayerShared::m_bLoadData[FullPlayerShared::kAlbums]);
    EXPECT_EQ(shownSongCodes(), serviceSongCodes(albums[0]));
    // Song data alone is not enough; the table must also have built rows from it.
    EXPECT_EQ(songList()->songTable()->getContainer()->getChildren().empty(), false);
    EXPECT_FALSE(m_overlay->isVisible());
    EXPECT_FALSE(m_view->emptyLabel()->isVisible());
    EXPECT_TRUE(m_view->marker()->isVisible());
    EXPECT_FLOAT_EQ(markerX(), markerXUnder(0));
    expectTileOpacities(255, 30);
    EXPECT_FALSE(anyBoxShown());

    // The first row reads "1.<name>" and its play button sits 10 right of the text.
    engine::TableViewCell* row = songList()->songTable()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    auto* label = dynamic_cast<engine::Label*>(row->getChildByTag(AlbumSongList::kRowLabelTag));
    ASSERT_NE(label, nullptr);
    // rfind with position 0 can match only at the start, which makes this a prefix test: "1.Name"
    // gives 0, while "11.Name" gives npos.
    EXPECT_EQ(label->getString().rfind("1.", 0), 0u) << label->getString();
    // Half the width is added because the position is taken as the label's centre. A label at 100
    // that is 80 wide ends at 140, so its play button is expected at 150.
    const float labelRight = label->getPositionX() + label->getContentSize().width / 2;
    EXPECT_FLOAT_EQ(rowButton(0, 1)->getPositionX(), labelRight + 10);
}

TEST_F(AlbumsLayerTest, TouchingAnAlbumMovesTheMarkerThereAndLoadsItsSongs) {
    const std::string singer = singerWithAlbums(2);
    loadSinger(singer);
    const std::vector<std::string> albums = shownAlbumIds();
    ASSERT_GE(albums.size(), 2u);
    ASSERT_NE(tile(1), nullptr);

    tapNode(tile(1));
    EXPECT_EQ(m_view->selectedAlbum(), 1);
    // Checked before the new answer is waited for: the tap itself has to empty the list and its
    // table, so that the old songs cannot be played under the newly selected album.
    EXPECT_TRUE(songList()->songs().empty()) << "the old album's songs stay while the new ones load";
    EXPECT_EQ(songList()->songTable()->cellAtIndex(0), nullptr) << "the old album's rows stay on the table";
    EXPECT_TRUE(m_overlay->isVisible());
    ASSERT_TRUE(stepUntil([&] { return !viewIsWaiting(); }));
    runFrames(10);  // the marker glides over 0.1 s, then follows the tile again
    EXPECT_EQ(shownSongCodes(), serviceSongCodes(albums[1]));
    EXPECT_FLOAT_EQ(markerX(), markerXUnder(1));
    expectTileOpacities(255, 30);
    EXPECT_FALSE(m_overlay->isVisible());

    // Pressing the selected album again reloads its songs without building its tile anew.
    engine::Node* selectedTile = tile(1);
    // The pointer is kept to compare identity after the reload; a tile built anew would be a
    // different node.
    tapNode(selectedTile);
    // Shows that a press on the album already selected starts a new request and is not ignored as
    // no change.
    EXPECT_TRUE(songList()->isWaiting());
    ASSERT_TRUE(stepUntil([&] { return !viewIsWaiting(); }));
    EXPECT_EQ(tile(1), selectedTile);
    EXPECT_EQ(shownSongCodes(), serviceSongCodes(albums[1]));
}

TEST_F(AlbumsLayerTest, TheMarkerFollowsTheSelectedTileWhileTheStripScrolls) {
    loadSinger(singerWithAlbums(2));
    engine::TableView* strip = m_view->albumTable();
    // A negative x offset moves the strip's content to the left, and the selected tile with it.
    strip->setContentOffset(engine::Point(-60, 0));
    runFrames(1);
    EXPECT_FLOAT_EQ(markerX(), markerXUnder(0));
    // The marker has to stand at 50, which is 110 less the 60 scrolled. The fixed number stands
    // beside the helper's result so that a mistake common to the helper and the view would still
    // show.
    EXPECT_FLOAT_EQ(markerX(), 20 + 90 - 60);
}

TEST_F(AlbumsLayerTest, PlayingARowPutsTheAlbumAtTheHeadAndPlaysThatSong) {
    loadSinger(singerWithAlbums(2));
    const std::vector<AlbumSongData> songs = songList()->songs();
    // Row 2 is played below, so at least three songs are needed.
    ASSERT_GE(songs.size(), 3u);
    std::vector<std::string> codes = shownSongCodes();

    // Rows count from 0. In a row, button 1 plays the song and button 0 adds it to a playlist.
    tapNode(rowButton(2, 1));
    ASSERT_EQ(startedStreams(), std::vector<std::string>{songs[2].href});
    // The whole album is listed in its own order, not from the pressed song on, so the playing
    // position is the row's index, 2.
    EXPECT_EQ(nowPlayingHead(codes.size()), codes);
    EXPECT_EQ(session().getNowPlayingSongID(), 2);
    const NowPlayingListData entry = session().getNowPlayingListByIndex(2);
    // The song's album id goes into albumRef, while albumCode stays empty.
    EXPECT_EQ(entry.albumRef, songs[2].albumId);
    EXPECT_EQ(entry.mediaType, "audio");
    EXPECT_TRUE(entry.albumCode.empty());
    // One press counts as one play, although it lists every song of the album.
    EXPECT_EQ(m_played->count, 1);
}

TEST_F(AlbumsLayerTest, PlayAllMovesAnAlreadyListedFirstSongToTheFrontAndPlaysIt) {
    loadSinger(singerWithAlbums(2));
    const std::vector<AlbumSongData> songs = songList()->songs();
    ASSERT_GE(songs.size(), 2u);
    // The first song is already in the list, behind another one.
    NowPlayingListData other;
    // An unrelated entry, which has to survive the press and end up behind the album's songs.
    other.productCode = "OTHER-SONG";
    other.href = "http://127.0.0.1/other";
    session().addDataToNowPlayingList(PlayActions::entryForSong(songs[0]));
    session().addDataToNowPlayingList(other);

    tapNode(songList()->playAllButton());
    ASSERT_EQ(startedStreams(), std::vector<std::string>{songs[0].href});
    // For an album A, B, C the expected head is A, B, C, OTHER-SONG.
    EXPECT_EQ(nowPlayingHead(songs.size() + 1), [&] {
        std::vector<std::string> expected = shownSongCodes();
        expected.push_back("OTHER-SONG");
        return expected;
    }());
    // With three songs the list must hold 4 entries. A second copy of the first song behind
    // OTHER-SONG would make 5 and lie beyond the head compared above.
    EXPECT_EQ(session().getSizeofNowPlayingList(), songs.size() + 1) << "the first song is listed twice";
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
    EXPECT_EQ(m_played->count, 1);
}

TEST_F(AlbumsLayerTest, ASignedInUserCollectsTheAlbumOrAddsOneSong) {
    signInAsDemoUser();
    loadSinger(singerWithAlbums(2));
    const std::vector<AlbumSongData> songs = songList()->songs();
    ASSERT_GE(songs.size(), 2u);
    std::string products = songs[0].productCode;
    // Starts at 1 because the first code carries no "&products=" in front of it.
    for (size_t index = 1; index < songs.size(); ++index) {
        products += "&products=" + songs[index].productCode;
    }

    // Set to true first, so that finding it false afterwards proves that the press cleared it. It
    // is set again before the second press for the same reason.
    session().setMaxPlayerCleanup(true);
    tapNode(songList()->collectAllButton());
    runFrames(2);
    ASSERT_TRUE(addSceneIsOpen());
    EXPECT_EQ(session().getAddProductCode(), products);
    EXPECT_EQ(session().getInitPlayListName(), songs[0].albumName);
    EXPECT_EQ(session().getAddMessage(), songs[0].albumName);
    EXPECT_EQ(session().getAddTitle(), text(Texts::kAddAlbumTitle));
    EXPECT_FALSE(session().getMaxPlayerCleanup()) << "covering the full player would tear it down";
    // The row button pressed next is on the scene below, so the add scene has to go first.
    director()->popScene();
    runFrames(2);
    ASSERT_FALSE(addSceneIsOpen());

    session().setMaxPlayerCleanup(true);
    tapNode(rowButton(1, 0));
    runFrames(2);
    ASSERT_TRUE(addSceneIsOpen());
    // A single song hands over its own code and shows its own name as the message, but the name
    // offered for a new playlist is still the album's.
    EXPECT_EQ(session().getAddProductCode(), songs[1].productCode);
    EXPECT_EQ(session().getInitPlayListName(), songs[1].albumName);
    EXPECT_EQ(session().getAddMessage(), songs[1].songName);
    EXPECT_EQ(session().getAddTitle(), text(Texts::kAddSongTitle));
    EXPECT_FALSE(session().getMaxPlayerCleanup());
    // Neither of the two add buttons may start playback.
    EXPECT_TRUE(startedStreams().empty());
}

TEST_F(AlbumsLayerTest, CollectingHandsOverEveryProductCodeAndASongWithoutAlbumOffersItsName) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> songs;  // product code, album name
        std::string products;
        std::string rowInitialName;  // for row 0's add button
    };
    // In the last case the album name is empty, so the add button of row 0 has to offer the song's
    // name instead, which the loop below builds as "Song " plus the code: "Song P1".
    const Case cases[] = {
        {"three songs",
         {{"P1", "Album"}, {"P2", "Album"}, {"P3", "Album"}},
         "P1&products=P2&products=P3",
         "Album"},
        {"one song", {{"P1", "Album"}}, "P1", "Album"},
        {"a song without album name", {{"P1", ""}, {"P2", ""}}, "P1&products=P2", "Song P1"},
    };
    signInAsDemoUser();
    loadSinger(singerWithAlbums(2));
    const std::string albumId = m_view->albums().front().albumId;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The list's own request is open; this answer stands in for the service's, which is then
        // dropped as superseded.
        songList()->loadData(albumId);
        // Appending to a member that does not exist yet turns it into an array, so the answer
        // needs no preparation before the first song.
        Json::Value answer;
        for (const auto& [code, album] : test.songs) {
            Json::Value song;
            song["ProductCode"] = code;
            song["AlbumName"] = album;
            song["SongName"] = "Song " + code;
            song["AlbumId"] = albumId;
            answer["getAlbumSong"].append(song);
        }
        songList()->onGetAlbumSongDone(API_STATE_SUCCESS, answer, "");
        // Waits for the transfers and not only for the list, so that the service's own answer has
        // come in before the songs are counted. Arriving later, it could fall between the presses
        // below.
        ASSERT_TRUE(stepUntil([&] { return transfersDone(); }));
        runFrames(1);
        ASSERT_EQ(songList()->songs().size(), test.songs.size());

        tapNode(songList()->collectAllButton());
        runFrames(2);
        ASSERT_TRUE(addSceneIsOpen());
        EXPECT_EQ(session().getAddProductCode(), test.products);
        director()->popScene();
        runFrames(2);

        tapNode(rowButton(0, 0));
        runFrames(2);
        ASSERT_TRUE(addSceneIsOpen());
        // Only the offered name depends on the album name; the product code handed over is P1 in
        // each case.
        EXPECT_EQ(session().getInitPlayListName(), test.rowInitialName);
        EXPECT_EQ(session().getAddProductCode(), "P1");
        director()->popScene();
        runFrames(2);
    }
}

TEST_F(AlbumsLayerTest, AGuestGetsTheFullPlayersSignInBoxInsteadOfThePlaylists) {
    ASSERT_TRUE(session().getAnonymous());
    loadSinger(singerWithAlbums(2));
    // Emptied beforehand, so that any code found after a press was put there by that press.
    session().setAddProductCode("");
    // The cast gives both elements the type engine::Node*, since a braced list in a range-for
    // needs one common type.
    for (engine::Node* button :
         {static_cast<engine::Node*>(songList()->collectAllButton()), rowButton(0, 0)}) {
        // Hidden before each press; otherwise the box left by the first button would satisfy the
        // check for the second.
        m_signInBox->setVisible(false);
        tapNode(button);
        runFrames(2);
        EXPECT_TRUE(m_signInBox->isVisible());
        EXPECT_FALSE(addSceneIsOpen());
        EXPECT_TRUE(session().getAddProductCode().empty());
    }
}

TEST_F(AlbumsLayerTest, PressesAreIgnoredWhileTheFullPlayerHoldsTheTouches) {
    loadSinger(singerWithAlbums(2));
    const std::vector<std::string> codes = shownSongCodes();
    // Signed in, so that the add scene staying closed is due to the touch permission and not to
    // the guest's sign-in box.
    signInAsDemoUser();
    FullPlayerShared::touchPermission = false;
    for (engine::Node* button :
         {tile(1), rowButton(0, 1), rowButton(0, 0), static_cast<engine::Node*>(songList()->playAllButton()),
          static_cast<engine::Node*>(songList()->collectAllButton())}) {
        ASSERT_NE(button, nullptr);
        tapNode(button);
        runFrames(2);
    }
    EXPECT_EQ(m_view->selectedAlbum(), 0);
    EXPECT_FALSE(viewIsWaiting());
    EXPECT_EQ(shownSongCodes(), codes);
    EXPECT_TRUE(startedStreams().empty());
    EXPECT_EQ(session().getSizeofNowPlayingList(), 0u);
    EXPECT_FALSE(addSceneIsOpen());

    // The counter-check: the same kind of tap works once the permission is back, so the silence
    // above did not come from taps that missed their buttons.
    FullPlayerShared::touchPermission = true;
    tapNode(rowButton(0, 1));
    EXPECT_EQ(startedStreams().size(), 1u);
}

TEST_F(AlbumsLayerTest, AnswersAreDroppedWhileTheIgnoreCountLasts) {
    const std::string singer = singerWithAlbums(2);
    // A count of 1 uses up exactly one answer, here the album answer.
    session().m_iIgnoreResponseCount = 1;
    m_view->loadData(singer);
    // The count is awaited together with the transfers, as its fall to 0 shows that the answer was
    // handled and dropped, not merely received.
    ASSERT_TRUE(stepUntil([&] { return transfersDone() && session().m_iIgnoreResponseCount == 0; }));
    runFrames(2);
    EXPECT_TRUE(m_view->albums().empty());
    // A dropped answer must not mark the albums as loaded.
    EXPECT_FALSE(FullPlayerShared::m_bLoadData[FullPlayerShared::kAlbums]);
    EXPECT_FALSE(m_view->songList()->isWaiting()) << "a dropped answer asked for songs";
    EXPECT_FALSE(anyBoxShown());

    // Once the count is used up answers are read again; a dropped song answer fills nothing.
    loadSinger(singer);
    ASSERT_FALSE(m_view->albums().empty());
    const std::vector<std::string> albums = shownAlbumIds();
    ASSERT_GE(albums.size(), 2u);
    session().m_iIgnoreResponseCount = 1;
    // Asks the list directly, without tapping a tile, so this song answer is the one that uses up
    // the count.
    songList()->loadData(albums[1]);
    ASSERT_TRUE(stepUntil([&] { return transfersDone() && session().m_iIgnoreResponseCount == 0; }));
    runFrames(2);
    EXPECT_TRUE(songList()->songs().empty());
    EXPECT_EQ(session().m_iIgnoreResponseCount, 0);
}

TEST_F(AlbumsLayerTest, ASingerWithoutAlbumsShowsTheEmptyLabelAndNoMarker) {
    m_view->loadData(singerWithoutAlbums());
    ASSERT_TRUE(stepUntil([&] { return !viewIsWaiting(); }));
    runFrames(1);
    EXPECT_TRUE(m_view->albums().empty());
    EXPECT_TRUE(m_view->emptyLabel()->isVisible());
    EXPECT_EQ(m_view->emptyLabel()->getString(), text(Texts::kNoAlbums));
    EXPECT_FALSE(m_view->marker()->isVisible());
    EXPECT_TRUE(songList()->songs().empty());
    EXPECT_FALSE(songList()->isWaiting()) << "songs were asked for without an album";
    EXPECT_FALSE(m_overlay->isVisible());
    EXPECT_FALSE(anyBoxShown());
    // An empty answer is still a successful load, so the flag is set; after a failed request it
    // stays false.
    EXPECT_TRUE(FullPlayerShared::m_bLoadData[FullPlayerShared::kAlbums]);

    // The album buttons stay invisible whatever the view's opacity, and press nothing.
    m_view->setOpacity(255);
    // The view was just given full opacity, yet the buttons must stay at 0: having no songs takes
    // precedence over the opacity passed down from the view.
    EXPECT_EQ(songList()->playAllButton()->getOpacity(), 0);
    EXPECT_EQ(songList()->collectAllButton()->getOpacity(), 0);
    tapNode(songList()->playAllButton());
    EXPECT_TRUE(startedStreams().empty());
}

TEST_F(AlbumsLayerTest, AnAlbumAfterASingerWithoutAlbumsEmptiesTheOldSongs) {
    loadSinger(singerWithAlbums(2));
    ASSERT_FALSE(songList()->songs().empty());
    loadSinger(singerWithoutAlbums());
    EXPECT_TRUE(songList()->songs().empty());
    // The table's rows have to go as well as the song data behind them.
    EXPECT_EQ(songList()->songTable()->cellAtIndex(0), nullptr);
}

TEST_F(AlbumsLayerTest, SongsOfTheOldSingerArrivingAfterAnEmptyAnswerStayAway) {
    const std::string withoutAlbums = singerWithoutAlbums();
    loadSinger(withoutAlbums);  // its answer now comes from the response cache, at once
    loadSinger(singerWithAlbums(2));
    // Set after both singers are loaded, so that it delays the songs asked for by the tap. The
    // empty album answer comes from the cache and overtakes them.
    setServiceFault("latency", "300");
    tapNode(tile(1));  // the second album's songs are on their way
    // Makes sure that the song request is still open; without it there would be no late answer to
    // test.
    ASSERT_TRUE(songList()->isWaiting());
    m_view->loadData(withoutAlbums);
    ASSERT_TRUE(stepUntil([&] { return m_view->albums().empty() && !m_view->isWaiting(); }));
    // Lets the delayed songs really arrive. An empty list checked before that would prove nothing.
    ASSERT_TRUE(stepUntil([&] { return transfersDone(); }));
    runFrames(2);
    EXPECT_TRUE(songList()->songs().empty()) << "the old singer's songs came back under the empty label";
    EXPECT_EQ(songList()->songTable()->cellAtIndex(0), nullptr);
    EXPECT_TRUE(m_view->emptyLabel()->isVisible());
    EXPECT_FALSE(m_overlay->isVisible());
}

TEST_F(AlbumsLayerTest, DimmingTheViewDimsEveryTileTheMarkerAndTheRows) {
    loadSinger(singerWithAlbums(2));
    m_view->setOpacity(30);
    // The selected tile takes the view's 30 and the other tiles stay at 30; they are not dimmed a
    // second time.
    expectTileOpacities(30, 30);
    EXPECT_EQ(m_view->marker()->getMarker()->getOpacity(), 30);
    EXPECT_EQ(songList()->getOpacityValue(), 30);
    EXPECT_EQ(songList()->playAllButton()->getOpacity(), 30);
    // The same row is read again after the view is brightened, so the opacity has to reach rows
    // that already exist and not just those built later.
    engine::TableViewCell* row = songList()->songTable()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    for (int part :
         {AlbumSongList::kRowMenuTag, AlbumSongList::kRowLabelTag, AlbumSongList::kRowDividerTag}) {
        EXPECT_EQ(row->getChildByTag(part)->getOpacity(), 30) << "part " << part;
    }

    m_view->setOpacity(255);
    // Only the selected tile goes back to 255; the others keep 30 at either opacity of the view.
    expectTileOpacities(255, 30);
    EXPECT_EQ(row->getChildByTag(AlbumSongList::kRowLabelTag)->getOpacity(), 255);
    EXPECT_EQ(songList()->collectAllButton()->getOpacity(), 255);
}

TEST_F(AlbumsLayerTest, EveryAlbumFailureShowsTheConnectionMessageOnThePlayerAndTheViewStaysUsable) {
    struct FailureCase {
        const char* name;
        const char* value;
    };
    // The status fault takes an operation and a code, malformed and drop take the operation alone,
    // and latency takes a delay without naming an operation.
    const FailureCase cases[] = {
        {"status", "getSingerAlbum:500"},
        {"malformed", "getSingerAlbum"},
        {"drop", "getSingerAlbum"},
        {"latency", "2500"},  // past the client's one-second time-out
    };
    const std::string singer = singerWithAlbums(2);
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(std::string(failure.name) + " " + failure.value);
        // The previous pass left the time-out at one second; this load has to succeed, so it gets
        // the long one back.
        FHttpClient::getInstance()->setTimeoutForRead(60);
        loadSinger(singer);  // songs on the list from an earlier load
        ASSERT_FALSE(songList()->songs().empty());
        // The load above has set the flag. Clearing it by hand lets the check further down show
        // that a failed request does not set it.
        FullPlayerShared::m_bLoadData[FullPlayerShared::kAlbums] = false;
        // The singer's answer is cached by the load above; without this the view would be filled
        // from the cache and never meet the fault.
        TaskDataCache::ClearCache();
        setServiceFault(failure.name, failure.value);
        FHttpClient::getInstance()->setTimeoutForRead(1);  // the latency case times out
        m_view->loadData(singer);
        ASSERT_TRUE(stepUntil([&] { return !viewIsWaiting(); }));
        runFrames(1);
        // Also closes the box, so that the next pass has to show it again to succeed.
        expectConnectionMessageAndClose(m_view->popUpBox());
        // A failure clears what the earlier load had shown, albums and songs alike, so nothing of
        // it stays under the empty label.
        EXPECT_TRUE(m_view->albums().empty());
        EXPECT_TRUE(songList()->songs().empty());
        EXPECT_TRUE(m_view->emptyLabel()->isVisible());
        EXPECT_FALSE(m_view->marker()->isVisible());
        EXPECT_FALSE(m_overlay->isVisible());
        EXPECT_FALSE(FullPlayerShared::m_bLoadData[FullPlayerShared::kAlbums]);
        setServiceFault("reset", "1");
    }
    // The last pass ended with the short time-out and with the fault already reset, so only the
    // time-out is restored before the final load.
    FHttpClient::getInstance()->setTimeoutForRead(60);
    loadSinger(singer);
    EXPECT_FALSE(m_view->albums().empty());
    EXPECT_FALSE(songList()->songs().empty());
    EXPECT_FALSE(anyBoxShown());
}

TEST_F(AlbumsLayerTest, EverySongFailureShowsTheConnectionMessageOnThePlayerAndTheListStaysUsable) {
    struct FailureCase {
        const char* name;
        const char* value;
    };
    const FailureCase cases[] = {
        {"status", "getAlbumSong:503"},
        {"malformed", "getAlbumSong"},
        {"drop", "getAlbumSong"},
        {"latency", "2500"},
    };
    // Loaded once, before the loop: song failures must leave the albums alone, so each pass works
    // on the same strip.
    loadSinger(singerWithAlbums(2));
    const std::vector<std::string> albums = shownAlbumIds();
    ASSERT_GE(albums.size(), 2u);
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(std::string(failure.name) + " " + failure.value);
        // The retry at the end of each pass fetches this album's songs successfully, so the cache
        // is cleared again before the next fault.
        TaskDataCache::ClearCache();
        setServiceFault(failure.name, failure.value);
        FHttpClient::getInstance()->setTimeoutForRead(1);  // the latency case times out
        // From the second pass on album 1 is already selected, so this also relies on a press on
        // the selected album asking for its songs again.
        tapNode(tile(1));
        ASSERT_TRUE(stepUntil([&] { return !viewIsWaiting(); }));
        runFrames(1);
        // The song list shows a box of its own for this failure, separate from the view's, but on
        // the same full player.
        expectConnectionMessageAndClose(songList()->popUpBox());
        EXPECT_TRUE(songList()->songs().empty());
        EXPECT_EQ(songList()->playAllButton()->getOpacity(), 0);
        EXPECT_FALSE(m_overlay->isVisible());
        EXPECT_EQ(shownAlbumIds(), albums) << "a song failure touched the albums";

        // Pressing the album again once the service is back shows its songs.
        setServiceFault("reset", "1");
        // The fault and the short time-out both have to be gone before the tap, or the retry could
        // fail as well.
        FHttpClient::getInstance()->setTimeoutForRead(60);
        tapNode(tile(1));
        ASSERT_TRUE(stepUntil([&] { return !viewIsWaiting(); }));
        EXPECT_EQ(shownSongCodes(), serviceSongCodes(albums[1]));
        EXPECT_FALSE(anyBoxShown());
    }
}

TEST_F(AlbumsLayerTest, AFailureArrivingWhileAnotherViewIsShownStillShowsOnThePlayer) {
    const std::string singer = singerWithAlbums(2);
    setServiceFault("status", "getSingerAlbum:500");
    m_view->loadData(singer);
    // The full player's switcher takes the view off the stage to show another one.
    m_player->removeChild(m_view.get(), true);
    // The request was started while the view was on the player, and its answer has to be handled
    // although the view is now off it.
    ASSERT_TRUE(stepUntil([&] { return !m_view->isWaiting(); }));
    runFrames(1);
    // The helper expects the player as the box's parent. A box placed inside the removed view
    // would not be seen.
    expectConnectionMessageAndClose(m_view->popUpBox());
    EXPECT_FALSE(m_overlay->isVisible());

    setServiceFault("reset", "1");
    m_player->addChild(m_view.get(), 1);
    loadSinger(singer);
    EXPECT_FALSE(songList()->songs().empty());
    // Scrolled only after the view's return: a marker that had merely kept its old place would
    // stand at 110 and not at 50.
    m_view->albumTable()->setContentOffset(engine::Point(-60, 0));
    runFrames(1);
    EXPECT_FLOAT_EQ(markerX(), 20 + 90 - 60) << "the marker stopped following after the view came back";
}

TEST_F(AlbumsLayerTest, OnlyTheLatestAlbumsSongsReachTheList) {
    loadSinger(singerWithAlbums(2));
    const std::vector<std::string> albums = shownAlbumIds();
    ASSERT_GE(albums.size(), 2u);
    // The first album's songs were cached when the singer was loaded; with the cache empty both
    // requests below have to go to the service.
    TaskDataCache::ClearCache();
    // The delay keeps the first request open while the second is made.
    setServiceFault("latency", "100");
    // Album 1 is asked for first and album 0 right after it with no frame between, so the second
    // request has to supersede the first.
    songList()->loadData(albums[1]);
    songList()->loadData(albums[0]);
    // Waiting for the transfers as well lets the superseded answer come in, whichever of the two
    // arrives last, before the list is compared.
    ASSERT_TRUE(stepUntil([&] { return transfersDone() && !viewIsWaiting(); }));
    runFrames(2);
    EXPECT_EQ(shownSongCodes(), serviceSongCodes(albums[0]));
}

}  // namespace
