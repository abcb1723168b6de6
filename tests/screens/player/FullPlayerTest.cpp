// The full player against the demo service with the recording host: opening it from the bar,
// the song table and its mark, the slide between the song list and the content area, the album
// button, the function menu inside the player and the way back with the player node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FullPlayerFixture.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/TableView.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "framework/widgets/LayerLoading.h"
#include "screens/account/Setting.h"
#include "screens/common/PlayActions.h"
#include "screens/library/AddResultMessageLayer.h"
#include "screens/library/AddToSongListScene.h"
#include "screens/main/FunctionMenu.h"
#include "screens/player/BlockTouchLayer.h"
#include "screens/tiles/DownloadPic.h"
#include "support/Screenshots.h"

namespace {

// Tests start as a guest with the first hot album at the head of the list and its first song
// chosen. The full player is not open yet, so a test can still change the song or the list before
// it calls openFullPlayer().
class FullPlayerTest : public FullPlayerFixture {
protected:
    void SetUp() override {
        FullPlayerFixture::SetUp();
        songs = albumSongs(0);
        // Tests read songs up to index 2. A fatal failure here makes the test framework skip the
        // test body, so those reads never go out of range.
        ASSERT_GE(songs.size(), 3u);
        playSongs(songs);
    }

    // The button of that row's menu with that handler's place: 0 add, 1 play.
    engine::Node* rowButton(unsigned row, unsigned which) {
        engine::TableViewCell* cell = fullPlayer()->songTable()->cellAtIndex(row);
        if (!cell) {
            return nullptr;
        }
        for (engine::Node* child : cell->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
                return which < menu->getChildrenCount() ? menu->getChildren()[which] : nullptr;
            }
        }
        return nullptr;
    }
    // Lets the slide of the song list end.
    void finishSlide() {
        for (int i = 0; i < 30; ++i) {
            runFrames(1);
        }
    }
    // The host's report that the song is playing, applied by the player's next tick.
    void hostReportsPlaying() {
        // The report alone is not enough: the ticks that follow let the player act on it, and the
        // last frame lets the screen catch up.
        player->mediaPlayerPreparedDone(PlayerUIInfo::kPlaying, 30);
        tick(2);
        runFrames(1);
    }

    // Matches the list index by index until a test puts another song at the head, which moves
    // these entries down.
    std::vector<NowPlayingListData> songs;
};

TEST_F(FullPlayerTest, OpensFromTheBarWithThePlayerLargeAndTheListMarkedAtTheCurrentSong) {
    // Song 2 is chosen before opening, so a mark that merely starts on row 0 would be noticed.
    ASSERT_TRUE(PlayActions::playNowPlayingEntry(2));
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);

    EXPECT_EQ(player->getParent(), screen);
    EXPECT_EQ(player->getType(), PlayerUIInfo::kMaximisedLook);
    EXPECT_EQ(screen->numberOfCellsInTableView(screen->songTable()), songs.size());
    const std::vector<engine::Label*> rows = rowLabels();
    ASSERT_GE(rows.size(), 3u);
    // rfind(text, 0) can match at position 0 only, so a result of 0 means "starts with"; the label
    // may go on after the name. The same form is used for labels and addresses further down.
    EXPECT_EQ(rows[0]->getString().rfind("1." + songs[0].songName, 0), 0u) << rows[0]->getString();
    EXPECT_EQ(rows[1]->getString().rfind("2.", 0), 0u);
    EXPECT_EQ(markedRow(), 2);
    EXPECT_EQ(screen->presentation(), FullPlayerLayer::Presentation::SongList);
    EXPECT_TRUE(screen->touchCover()->getSwallow());
    EXPECT_FALSE(screen->rightArrow()->isVisible());
    EXPECT_TRUE(screen->albumBackground()->isVisible());
    // The session points at this screen's own prompt and button while the screen lives, so the
    // addresses are compared, not the contents.
    EXPECT_EQ(session().getBigSampleBox(), screen->signInPrompt());
    EXPECT_EQ(session().getMaxControlButton(), screen->controlButton());

    // The current album's cover arrives from the service.
    EXPECT_TRUE(stepUntil([&] { return !screen->cdArt()->getShownFile().empty(); }));
    // Once the host says the song plays, the player's own art shows that cover too.
    player->mediaPlayerPreparedDone(PlayerUIInfo::kPlaying, 200);
    EXPECT_TRUE(stepUntil([&] { return !player->cdArt()->getShownFile().empty(); }));
    EXPECT_EQ(player->cdArt()->getShownFile(), screen->cdArt()->getShownFile());
}

TEST_F(FullPlayerTest, TheRowsPlayButtonSitsBesideItsLabelAndPlaysThatRow) {
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    engine::Label* label = rowLabels().at(0);
    engine::Node* play = rowButton(0, 1);
    ASSERT_NE(play, nullptr);
    // The label's position is taken as its middle, so half the width is added to reach its right
    // edge: with x 150 and width 200 the edge is at 250, and the button is expected at 278.
    const float labelRight = label->getPositionX() + label->getContentSize().width / 2;
    EXPECT_NEAR(play->getPositionX() - labelRight, 28, 0.5f);

    // Row 0 is already the current song, so row 1 is tapped to make the change visible in the song
    // index, the address sent to the host and the mark.
    tapNode(rowButton(1, 1));
    EXPECT_EQ(session().getNowPlayingSongID(), 1);
    ASSERT_FALSE(playedAddresses().empty());
    EXPECT_EQ(playedAddresses().back().rfind(songs[1].href, 0), 0u) << playedAddresses().back();
    runFrames(1);
    EXPECT_EQ(markedRow(), 1);
}

TEST_F(FullPlayerTest, NextAndPreviousOfTheLargePlayerMoveTheMark) {
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    // Moving to another song leaves the player preparing it, so the playing report is given before
    // each of the two taps.
    hostReportsPlaying();
    tap(centreOf("MaxPlayRightButton"));
    runFrames(1);
    EXPECT_EQ(session().getNowPlayingSongID(), 1);
    EXPECT_EQ(markedRow(), 1);

    hostReportsPlaying();
    tap(centreOf("MaxPlayLeftButton"));
    runFrames(1);
    EXPECT_EQ(markedRow(), 0);
}

TEST_F(FullPlayerTest, TheSwitcherSlidesTheListAwayAndRefusesASecondPressDuringTheSlide) {
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    // The starting places are kept because the slide is checked as a distance, 400 for the list
    // and 115 for the album picture, and the way back must end exactly where it began.
    const float listX = screen->songListLayer()->getPositionX();
    const float albumX = screen->albumBackground()->getPositionX();

    tapNode(screen->switcherButton());
    EXPECT_EQ(screen->switcherButton()->getSelectedIndex(), 1u);
    EXPECT_EQ(screen->presentation(), FullPlayerLayer::Presentation::Content);
    // No frames are run here between the two presses, so the second arrives while the list is
    // still moving. The selected index must stay 1 instead of returning to 0.
    tapNode(screen->switcherButton());
    EXPECT_EQ(screen->switcherButton()->getSelectedIndex(), 1u) << "refused during the slide";
    finishSlide();
    EXPECT_FLOAT_EQ(screen->songListLayer()->getPositionX(), listX + 400);
    EXPECT_FLOAT_EQ(screen->albumBackground()->getPositionX(), albumX + 115);
    // Once the list is out of the way the cover has to let touches through, or the content area
    // could not be used.
    EXPECT_FALSE(screen->touchCover()->getSwallow());
    // The uncovered lyrics load behind the loading overlay.
    ASSERT_TRUE(stepUntil([&] { return !screen->loadingOverlay()->isVisible(); }));
    EXPECT_TRUE(FullPlayerShared::m_bLoadData[FullPlayerShared::kLyrics]);

    tapNode(screen->switcherButton());
    finishSlide();
    EXPECT_EQ(screen->presentation(), FullPlayerLayer::Presentation::SongList);
    EXPECT_FLOAT_EQ(screen->songListLayer()->getPositionX(), listX);
    EXPECT_FLOAT_EQ(screen->albumBackground()->getPositionX(), albumX);
}

TEST_F(FullPlayerTest, ChoosingAViewWhileTheListCoversItSlidesTheListAwayFirst) {
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    // The slide is not waited for: the chosen view, the switcher's index and the presentation must
    // already be changed while the list is still on its way out.
    chooseView(FullPlayerShared::kAlbums);
    EXPECT_EQ(screen->selectedView(), FullPlayerShared::kAlbums);
    EXPECT_EQ(screen->contentSwitcher()->getEnabledLayer(), 2u);
    EXPECT_EQ(screen->switcherButton()->getSelectedIndex(), 1u);
    EXPECT_EQ(screen->presentation(), FullPlayerLayer::Presentation::Content);
    EXPECT_EQ(screen->contentView(FullPlayerShared::kAlbums)->getOpacity(), 255);
}

// Which views are to load again after the current song changed to another one.
struct SongChangeCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool sameAlbum;   // the new song is on the same album (and so by the same singer)
    // Read only when sameAlbum is false.
    bool sameSinger;  // else: another album by the same singer, or another singer
    // True when the view's loaded mark must be cleared by the change, false when it must survive.
    bool lyrics, introduction, albums, videos;
};

// The test framework finds this by argument type, so it has to stay in the struct's namespace. It
// makes a failure show the case's name instead of the struct's raw bytes.
void PrintTo(const SongChangeCase& change, std::ostream* out) {
    *out << change.name;
}

class FullPlayerSongChangeTest : public FullPlayerTest,
                                 public ::testing::WithParamInterface<SongChangeCase> {};

TEST_P(FullPlayerSongChangeTest, ClearsTheLoadedMarksOfTheViewsTheNewSongChanges) {
    const SongChangeCase& change = GetParam();
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    // Lets the work of opening finish first, so that it cannot disturb the marks set next.
    runFrames(1);
    // The marks are static and outlive a single screen. Setting them all means that a false one
    // afterwards was cleared by the song change; the loop needs the reference to write to the
    // array itself.
    for (bool& loaded : FullPlayerShared::m_bLoadData) {
        loaded = true;
    }
    NowPlayingListData next = songs[1];
    if (!change.sameAlbum) {
        // Suffixes make the values differ from the originals while the rest of the entry stays
        // valid: an albumId of "123" becomes "1230". The singer changes only along with the album.
        next.productCode += "-other";
        next.albumId += "0";
        next.albumCode = "other";
        if (!change.sameSinger) {
            next.singerId += "0";
        }
    }
    // The new song goes to the head of the list: index 0 is chosen again.
    ASSERT_TRUE(PlayActions::playOne(next));
    // The index is 0 before and after, so the screen cannot notice the change by comparing
    // indices; it has to look at the song itself.
    ASSERT_EQ(session().getNowPlayingSongID(), 0);
    runFrames(1);
    const bool* loaded = FullPlayerShared::m_bLoadData;
    // The marks say "loaded" and the case says "load again", hence the negation. For
    // OtherAlbumSameSinger, lyrics and introduction must be false now, while albums and videos
    // stay true.
    EXPECT_EQ(!loaded[FullPlayerShared::kLyrics], change.lyrics);
    EXPECT_EQ(!loaded[FullPlayerShared::kIntroduction], change.introduction);
    EXPECT_EQ(!loaded[FullPlayerShared::kAlbums], change.albums);
    EXPECT_EQ(!loaded[FullPlayerShared::kVideos], change.videos);
    EXPECT_EQ(markedRow(), 0);
    EXPECT_EQ(rowLabels().at(0)->getString().rfind("1." + next.songName, 0), 0u);
}

// The cases go from the smallest change to the largest: lyrics follow the song, the introduction
// follows the album, and the albums and videos follow the singer.
INSTANTIATE_TEST_SUITE_P(
    Changes, FullPlayerSongChangeTest,
    ::testing::Values(SongChangeCase{"SameAlbum", true, true, true, false, false, false},
                      SongChangeCase{"OtherAlbumSameSinger", false, true, true, true, false, false},
                      SongChangeCase{"OtherSinger", false, false, true, true, true, true}),
    [](const ::testing::TestParamInfo<SongChangeCase>& info) { return std::string(info.param.name); });

TEST_F(FullPlayerTest, ThePlayButtonPutsTheWholeAlbumAtTheHeadAndPlaysItsFirstSong) {
    // Another album's songs first, then the album of the current song through the button.
    const std::vector<NowPlayingListData> other = albumSongs(1);
    ASSERT_FALSE(other.empty());
    ASSERT_TRUE(PlayActions::playOne(other[0]));
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    // Both counts are taken after the one song was added and the screen opened, so the differences
    // below come from the button alone.
    const size_t before = session().getSizeofNowPlayingList();
    const size_t calls = playedAddresses().size();

    tapNode(screen->playAlbumButton());
    EXPECT_TRUE(screen->loadingOverlay()->isVisible());
    // The album's songs arrive in a later answer; the overlay going away shows that the answer has
    // been handled and the list can be checked.
    ASSERT_TRUE(stepUntil([&] { return !screen->loadingOverlay()->isVisible(); }));
    const std::vector<NowPlayingListData> album = albumSongs(1);
    // The song already in the list moves instead of being added twice: 11 entries before and an
    // album of 10 give 20, not 21.
    ASSERT_EQ(session().getSizeofNowPlayingList(), before + album.size() - 1) << "its first song was there";
    for (size_t i = 0; i < album.size(); ++i) {
        EXPECT_EQ(session().getNowPlayingListByIndex(i).productCode, album[i].productCode) << i;
    }
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
    // Exactly one more address: the other songs are listed but not sent to the player.
    ASSERT_EQ(playedAddresses().size(), calls + 1);
    EXPECT_EQ(playedAddresses().back().rfind(album[0].href, 0), 0u);
    EXPECT_EQ(screen->messageBox(), nullptr);
}

TEST_F(FullPlayerTest, AnAlbumWithoutSongsChangesNothing) {
    NowPlayingListData lost = songs[2];
    // A product code of its own makes this a new entry at the head, and its album id is one for
    // which the service is expected to have no songs.
    lost.productCode = "lost-song";
    lost.albumId = "987654321";
    ASSERT_TRUE(PlayActions::playOne(lost));
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    const size_t before = session().getSizeofNowPlayingList();
    const size_t calls = playedAddresses().size();

    tapNode(screen->playAlbumButton());
    ASSERT_TRUE(stepUntil([&] { return !screen->loadingOverlay()->isVisible(); }));
    EXPECT_EQ(session().getSizeofNowPlayingList(), before);
    EXPECT_EQ(session().getNowPlayingListByIndex(0).productCode, "lost-song");
    EXPECT_EQ(playedAddresses().size(), calls) << "no other song is sent to the player";
}

TEST_F(FullPlayerTest, AFailedAlbumRequestShowsTheConnectionMessageAndKeepsTheList) {
    // A song of an album whose songs no answer in the cache holds.
    NowPlayingListData song = songs[0];
    song.productCode = "uncached";
    // The songs of album 0 were already fetched in SetUp(), so a request for them could be
    // answered from the cache and never meet the fault.
    song.albumId = hotAlbumId(3);
    ASSERT_TRUE(PlayActions::playOne(song));
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    const size_t before = session().getSizeofNowPlayingList();
    // Set after opening, and for this one call, so the screen itself opens normally and the
    // button's request is the one that fails.
    setServiceFault("status", "getAlbumSong:500");
    tapNode(screen->playAlbumButton());
    ASSERT_TRUE(stepUntil([&] { return screen->messageBox() != nullptr; }));
    EXPECT_FALSE(screen->loadingOverlay()->isVisible());
    EXPECT_EQ(session().getSizeofNowPlayingList(), before);
    bool shown = false;
    for (engine::Label* label : shownLabels(screen->messageBox())) {
        shown = shown || label->getString() == "請確認連線\n連線失敗";
    }
    EXPECT_TRUE(shown);
}

TEST_F(FullPlayerTest, BackWhileAnAnswerIsAwaitedDropsItAndGivesThePlayerBackSmall) {
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    // The delay keeps the request open long enough for the back key to come before its answer.
    setServiceFault("latency", "300");
    tapNode(screen->playAlbumButton());
    ASSERT_TRUE(screen->loadingOverlay()->isVisible());
    screen->keyBackClicked();
    // One request was open when the screen was left, so one answer is to be ignored. This is
    // checked before the scene change gives it time to arrive.
    EXPECT_EQ(session().m_iIgnoreResponseCount, 1);
    changeScene();

    EXPECT_EQ(fullPlayer(), nullptr);
    EXPECT_EQ(director()->getRunningScene(), scene());
    EXPECT_EQ(player->getParent(), mainScene.get());
    EXPECT_EQ(player->getType(), PlayerUIInfo::kSmallLook);
    EXPECT_EQ(session().getPlayerUIInfo(), player.get());
    // The answer is dropped, and the screen goes once nothing holds it any more.
    EXPECT_TRUE(stepUntil([&] { return FullPlayerShared::loadingOverlay.get() == nullptr; }));
    // The session must not keep a pointer to the prompt of a screen that is gone.
    EXPECT_EQ(session().getBigSampleBox(), nullptr);
    EXPECT_EQ(session().getNowPlayingListByIndex(0).productCode, songs[0].productCode);
}

TEST_F(FullPlayerTest, TheBarsCloseButtonReturnsToTheMainSceneAndTheBarOpensItAgain) {
    ASSERT_NE(openFullPlayer(), nullptr);
    tap(centreOf("maxPlayerResize"));
    changeScene();
    EXPECT_EQ(director()->getRunningScene(), scene());
    EXPECT_EQ(player->getParent(), mainScene.get());
    EXPECT_EQ(player->getType(), PlayerUIInfo::kSmallLook);

    // A second opening shows that the player node can make the trip again after it was handed
    // back.
    FullPlayerLayer* again = openFullPlayer();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(player->getParent(), again);
    EXPECT_EQ(rowLabels().at(0)->getString().rfind("1.", 0), 0u);
}

TEST_F(FullPlayerTest, TheFunctionMenuSwitchesTheMainContentWithoutTouchingTheStack) {
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    const size_t stack = session().getSizeofStateStack();
    tapNode(screen->controlButton());
    // Gives the menu time to open fully; isOpen() is required before an entry is chosen.
    for (int i = 0; i < 60; ++i) {
        runFrames(1);
    }
    ASSERT_TRUE(screen->functionMenu()->isOpen());
    EXPECT_TRUE(screen->rightArrow()->isVisible());
    // Calls the table's handler directly for entry 1, which stands for layer 1 of the main
    // content.
    screen->functionMenu()->tableCellTouched(1);
    changeScene();

    EXPECT_EQ(director()->getRunningScene(), scene());
    EXPECT_EQ(mainContent->getEnabledLayer(), 1u);
    // The content is switched in place, so no state is pushed that a later back key would have to
    // undo.
    EXPECT_EQ(session().getSizeofStateStack(), stack);
    EXPECT_EQ(player->getParent(), mainScene.get());
    EXPECT_EQ(player->getType(), PlayerUIInfo::kSmallLook);
}

TEST_F(FullPlayerTest, AGuestsAddButtonAsksToSignInAndTheOKOpensTheSignInPage) {
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    tapNode(rowButton(0, 0));
    ASSERT_TRUE(screen->signInPrompt()->isVisible());
    // A guest's tap must not leave a song waiting to be added.
    EXPECT_EQ(session().getAddProductCode(), "");
    tapNode(screen->signInPrompt()->getButtonMenu()->getChildren().at(0));
    EXPECT_FALSE(screen->signInPrompt()->isVisible());
    // Checked before the scene changes, because the flag has to be right by the time the covered
    // screen leaves the stage.
    EXPECT_FALSE(session().getMaxPlayerCleanup()) << "the pushed settings keep the full player";
    changeScene();
    EXPECT_EQ(fullPlayer(), nullptr);
    EXPECT_NE(director()->getRunningScene(), scene());

    // Back from the settings: the full player is whole again.
    director()->popScene();
    changeScene();
    // The same layer must come back, not a newly built one.
    ASSERT_EQ(fullPlayer(), screen);
    EXPECT_EQ(player->getParent(), screen);
    EXPECT_EQ(rowLabels().at(0)->getString().rfind("1.", 0), 0u);
}

// The add buttons hand the album's name over as the new playlist's name, or the song's name
// when the song has no album name.
struct AddCase {
    const char* name;
    bool withAlbumName;
    bool fromRow;  // the row's button, else the large player's
};

void PrintTo(const AddCase& add, std::ostream* out) {
    *out << add.name;
}

class FullPlayerAddTest : public FullPlayerTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(FullPlayerAddTest, HandsTheSongOverToTheAddToPlaylistScene) {
    const AddCase& add = GetParam();
    // Without signing in, the add button would bring up the sign-in prompt instead.
    signInAsDemoUser();
    NowPlayingListData song = songs[0];
    if (!add.withAlbumName) {
        song.albumName.clear();
        // The original song is in the list already with its album name; another product code makes
        // this a separate entry, so the empty album name is the one in use.
        song.productCode += "-single";
    }
    ASSERT_TRUE(PlayActions::playOne(song));
    ASSERT_NE(openFullPlayer(), nullptr);
    if (add.fromRow) {
        tapNode(rowButton(0, 0));
    } else {
        tap(centreOf("maxPlayerAdd"));
    }
    // The new playlist's name depends on the case, while the message is the song's name in both.
    EXPECT_EQ(session().getInitPlayListName(), add.withAlbumName ? song.albumName : song.songName);
    EXPECT_EQ(session().getAddProductCode(), song.productCode);
    EXPECT_EQ(session().getAddMessage(), song.songName);
    EXPECT_EQ(session().getAddTitle(), "加入歌曲");
    EXPECT_FALSE(session().getMaxPlayerCleanup());
    changeScene();
    // The running scene is a plain container here, so the screen is looked for by type among its
    // children.
    bool addScene = false;
    for (engine::Node* child : director()->getRunningScene()->getChildren()) {
        addScene = addScene || dynamic_cast<AddToSongListScene*>(child) != nullptr;
    }
    EXPECT_TRUE(addScene);
}

// Both buttons are tried with and without an album name, since either one could take the wrong
// name.
INSTANTIATE_TEST_SUITE_P(
    Buttons, FullPlayerAddTest,
    ::testing::Values(AddCase{"RowWithAlbum", true, true}, AddCase{"RowWithoutAlbum", false, true},
                      AddCase{"PlayerWithAlbum", true, false}, AddCase{"PlayerWithoutAlbum", false, false}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

TEST_F(FullPlayerTest, BackFromTheAddToPlaylistSceneTheResultFadesOverTheWholeScreen) {
    signInAsDemoUser();
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    tapNode(rowButton(0, 0));
    changeScene();
    ASSERT_EQ(fullPlayer(), nullptr) << "the add-to-playlist scene covers the full player";
    // The scene pops itself with its result, as after adding the song.
    session().setAddSongList(true);
    // Flag and message must be in place before the pop, since the full player reads them when it
    // comes back on stage.
    session().setAddMessage(songs[0].songName + " added");
    director()->popScene();
    changeScene();

    ASSERT_EQ(fullPlayer(), screen);
    // The flag is used up on return, so the same result is not shown again on the next one.
    EXPECT_FALSE(session().getAddSongList());
    EXPECT_GT(screen->addResultMessage()->getOpacity(), 0);
    EXPECT_EQ(screen->addResultMessage()->getMessageLabel()->getString(), songs[0].songName + " added");
    EXPECT_EQ(player->getParent(), screen) << "covering the screen kept its children";
    // The message was visible just after the return; these frames let its fade run to the end.
    for (int i = 0; i < 120; ++i) {
        runFrames(1);
    }
    EXPECT_EQ(screen->addResultMessage()->getOpacity(), 0);
}

// The touch cover claims a touch only while it swallows and only on its rectangle.
struct CoverCase {
    const char* name;
    bool swallow;
    // y grows upwards, so 120 lies below the rectangle and 800 above it.
    engine::Point at;
    bool claimed;
};

void PrintTo(const CoverCase& cover, std::ostream* out) {
    *out << cover.name;
}

// The cover is tested on its own, without a player, songs or the full player around it.
class BlockTouchLayerTest : public ScreenFixture, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(BlockTouchLayerTest, ClaimsOnlyTouchesOnItsRectangleWhileItSwallows) {
    const CoverCase& cover = GetParam();
    BlockTouchLayer* layer = BlockTouchLayer::create();
    ASSERT_NE(layer, nullptr);
    scene()->addChild(layer);
    runFrames(1);
    layer->setSwallow(cover.swallow);
    FullPlayerShared::touchPermission = !cover.claimed;
    auto touch = engine::RefPtr<engine::Touch>::adopt(new engine::Touch(1, cover.at));
    // Called directly, so the layer's own decision is tested and no other layer can take the touch
    // first.
    EXPECT_EQ(layer->onTouchBegan(touch.get()), cover.claimed);
    EXPECT_EQ(FullPlayerShared::touchPermission, !cover.claimed);
}

// The point at y 188 lies on the bottom edge and counts as inside. The last case repeats the first
// one's point with swallowing off, so the setting alone makes the difference.
INSTANTIATE_TEST_SUITE_P(Touches, BlockTouchLayerTest,
                         ::testing::Values(CoverCase{"SwallowingInside", true, {300, 400}, true},
                                           CoverCase{"SwallowingAtTheBottomEdge", true, {300, 188}, true},
                                           CoverCase{"SwallowingBelow", true, {300, 120}, false},
                                           CoverCase{"SwallowingLeftOfIt", true, {40, 400}, false},
                                           CoverCase{"SwallowingAbove", true, {300, 800}, false},
                                           CoverCase{"PassingInside", false, {300, 400}, false}),
                         [](const ::testing::TestParamInfo<CoverCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
