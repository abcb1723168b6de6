// The player's rules with the recording host: the host's reports are handed to the player as
// the entry points hand them, and the host calls the player makes are read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerListFixture.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItemToggle.h"
#include "host/HostMethods.h"
#include "screens/player/PlayerEventQueue.h"
#include "screens/player/VolumeControl.h"
#include "screens/tiles/DownloadPic.h"

namespace {

// Reported in seconds along with a playing state; tests that care about the length itself, such as
// those for seeking and time texts, report their own value.
constexpr int kSongSeconds = 4;

class PlayerDecisionTest : public PlayerListFixture {
protected:
    // Reads the flag on the button itself. OnClick on the player can still be called while the
    // flag is false, so the tests that need a refusal check both.
    bool playPauseEnabled() { return toggle("playerPlayPauseButton")->isEnabled(); }
};

TEST_F(PlayerDecisionTest, NextIndexFollowsTheRepeatModeAndAnIndexOutsideTheListIsNoSong) {
    buildPlayer();
    struct StepCase {
        int mode;
        int count;
        int index;
        bool previous;
        int expected;
    };
    // Mode 0 wraps at both ends of three songs: next after 2 is 0 and previous before 0 is 2. Mode
    // 1 stays on its index, and mode 2 is given a single song, where the answer can only be 0.
    // Mode 3 stops at the ends with -1. The last five rows have no current song, the final one
    // because the list is empty, and give -1 whatever the mode.
    const StepCase cases[] = {
        {0, 3, 0, false, 1},   {0, 3, 2, false, 0},  {0, 3, 0, true, 2},  {0, 3, 1, true, 0},
        {1, 3, 1, false, 1},   {1, 3, 1, true, 1},   {2, 1, 0, false, 0}, {2, 1, 0, true, 0},
        {3, 3, 1, false, 2},   {3, 3, 2, false, -1}, {3, 3, 0, true, -1}, {3, 3, 2, true, 1},
        {0, 3, -1, false, -1}, {0, 3, 3, false, -1}, {1, 3, 7, true, -1}, {2, 3, -5, false, -1},
        {0, 0, 0, false, -1},
    };
    for (const StepCase& step : cases) {
        SCOPED_TRACE("mode " + std::to_string(step.mode) + ", " + std::to_string(step.count) +
                     " songs, index " + std::to_string(step.index) +
                     (step.previous ? ", previous" : ", next"));
        // One player and one session serve all the rows, so the list is emptied and refilled to
        // the row's length before the index is set.
        session().clearNowPlayingList();
        for (const NowPlayingListData& song : serviceSongs(static_cast<size_t>(step.count))) {
            session().addDataToNowPlayingList(song);
        }
        // The mode is reached the way a user reaches it, by pressing the button until it matches.
        // The mode left by the row before is the starting point, so a row with the same mode
        // presses nothing.
        while (player->getRepeatMode() != step.mode) {
            player->OnClick(toggle("playerRepeatButton"));
        }
        session().setNowPlayingSongID(step.index);
        EXPECT_EQ(player->nextID(step.previous), step.expected);
    }
}

TEST_F(PlayerDecisionTest, ShuffleNeverRepeatsTheCurrentSongWithTwoOrMore) {
    buildPlayer();
    startList();
    while (player->getRepeatMode() != PlayerUIInfo::kShuffle) {
        player->OnClick(toggle("playerRepeatButton"));
    }
    // Index round % 3 and direction round % 2 meet in all six combinations, ten times each in 60
    // rounds. The many rounds are needed because the choice is random: an even draw that could
    // also pick the current song would pass them all with a chance of (2/3)^60, about 3 in 10^11.
    for (int round = 0; round < 60; ++round) {
        session().setNowPlayingSongID(round % 3);
        const int next = player->nextID(round % 2 == 0);
        EXPECT_NE(next, round % 3);
        EXPECT_GE(next, 0);
        EXPECT_LT(next, 3);
    }
}

TEST_F(PlayerDecisionTest, PreviousAndNextDoNothingWithoutACurrentSong) {
    buildPlayer();
    startList();
    // The song plays first, so the presses below meet a player that is running and not one that
    // refuses them for being stopped. The calls made by starting it are dropped afterwards.
    hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
    tick();
    host().clearCalls();
    // With three songs these are just below the list, just past its end and far beyond it.
    for (int index : {-1, 3, 42}) {
        SCOPED_TRACE(index);
        session().setNowPlayingSongID(index);
        EXPECT_EQ(session().getNotificationInfo(), "");
        player->OnClick(item("playerRightButton"));
        player->OnClick(item("MaxPlayLeftButton"));
        tick();
        EXPECT_TRUE(playedAddresses().empty());
        // The index is left as it was set: the player neither corrects it to a valid song nor
        // steps from it, so 3 does not become 2 or 0.
        EXPECT_EQ(session().getNowPlayingSongID(), index);
    }
}

TEST_F(PlayerDecisionTest, AnEmptyListDrawsTheStoppedLookInEveryState) {
    buildPlayer();
    // The reports follow each other on one player, so each look is also drawn over the one before
    // it. A part that an earlier state had enabled or shown would be caught here.
    for (int state = 0; state <= 7; ++state) {
        SCOPED_TRACE(state);
        hostReports(state, kSongSeconds);
        tick();
        EXPECT_FALSE(playPauseEnabled());
        EXPECT_EQ(toggle("playerPlayPauseButton")->getSelectedIndex(), 0u);
        EXPECT_FALSE(item("playerRightButton")->isEnabled());
        EXPECT_FALSE(toggle("playerRepeatButton")->isEnabled());
        EXPECT_FALSE(player->progressSlider()->isEnabled());
        EXPECT_FALSE(player->loadingIcon()->isVisible());
    }
    // Calling OnClick directly goes past the disabled button, so this checks that the player
    // itself starts nothing when the list is empty.
    player->OnClick(toggle("playerPlayPauseButton"));
    tick();
    EXPECT_TRUE(playedAddresses().empty());
}

TEST_F(PlayerDecisionTest, AnEndWithoutPlayingIsAnErrorAndNothingAdvances) {
    buildPlayer();
    // Both modes would have a song to start after a normal end: song 1 for repeat all, and the
    // same failing song again for repeat one, which could go on without end.
    for (int mode : {PlayerUIInfo::kRepeatAll, PlayerUIInfo::kRepeatOne}) {
        SCOPED_TRACE(mode);
        session().clearNowPlayingList();
        session().clearMAPPlayingList();
        while (player->getRepeatMode() != mode) {
            player->OnClick(toggle("playerRepeatButton"));
        }
        startList();
        // The end below must arrive while the song is still preparing. That is what sets this case
        // apart from an end after playing, which moves to the next song.
        ASSERT_EQ(player->getState(), PlayerUIInfo::kPreparing);
        host().clearCalls();
        hostReports(PlayerUIInfo::kStopped);
        // Several ticks are run so that a restart put off to a later tick would show up as well.
        tick(5);
        EXPECT_EQ(player->getState(), PlayerUIInfo::kError);
        EXPECT_TRUE(playedAddresses().empty()) << "a failing song is not started again";
        EXPECT_EQ(label("SongName")->getString(), "錯誤");
        EXPECT_TRUE(playPauseEnabled()) << "play hands the song to the host again";
    }
}

TEST_F(PlayerDecisionTest, OnlyTheHostsEndAdvances) {
    buildPlayer();
    startList();
    hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
    tick();
    host().clearCalls();
    // The first argument tells whether the event came from the host, and the -1 carries no
    // duration. The state is the same one the host reports at a song's end, so only the origin
    // differs between the two halves of this test.
    player->addPlayerEvent(false, PlayerUIInfo::kStopped, -1);  // the player's own stop
    tick();
    EXPECT_EQ(player->getState(), PlayerUIInfo::kStopped);
    EXPECT_TRUE(playedAddresses().empty());
    EXPECT_FALSE(playPauseEnabled());

    // The player already shows stopped, yet the host's report still moves the list on from song 0
    // to song 1. The decision rests on who reported the end, not on a change of state.
    hostReports(PlayerUIInfo::kStopped);
    tick();
    EXPECT_EQ(playedAddresses(), std::vector<std::string>{songs[1].href});
    EXPECT_EQ(session().getNowPlayingSongID(), 1);
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPreparing);
}

// The end belongs to the song that was playing before the press. If it counted as well as the
// press, the list would go from 0 to 1 and on to 2, and the song the user asked for would be
// skipped.
TEST_F(PlayerDecisionTest, AnEndThatCrossesANewerSourceIsIgnoredAndThePressesStay) {
    buildPlayer();
    struct CrossCase {
        const char* name;
        bool endBeforePress;
        bool tickBetween;
    };
    // The rows are the three orders in which a press and an end can cross: the end queued first,
    // the press queued first, and the press already applied by a tick when the end comes in.
    const CrossCase cases[] = {
        {"end reported, then next pressed, one tick", true, false},
        {"next pressed, then the end, one tick", false, false},
        {"next pressed and applied, then the end", false, true},
    };
    for (const CrossCase& cross : cases) {
        SCOPED_TRACE(cross.name);
        // The row before left the list at song 1, so the lists are emptied and started again to
        // make song 0 current.
        session().clearNowPlayingList();
        session().clearMAPPlayingList();
        startList();
        hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
        tick();
        host().clearCalls();
        if (cross.endBeforePress) {
            hostReports(PlayerUIInfo::kStopped);
        }
        player->OnClick(item("playerRightButton"));
        if (cross.tickBetween) {
            tick();
        }
        if (!cross.endBeforePress) {
            hostReports(PlayerUIInfo::kStopped);
        }
        tick();
        EXPECT_EQ(playedAddresses(), std::vector<std::string>{songs[1].href}) << "only the pressed song";
        EXPECT_EQ(session().getNowPlayingSongID(), 1);
        EXPECT_EQ(player->getState(), PlayerUIInfo::kPreparing);
        // Ignoring the old end must not leave the player deaf to the new song, so its playing
        // report has to be taken as usual.
        hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
        tick();
        EXPECT_EQ(player->getState(), PlayerUIInfo::kPlaying);
    }
}

TEST_F(PlayerDecisionTest, EventsAreAppliedOffTheStageToo) {
    buildPlayer();
    startList();
    hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
    tick();
    // The fixture's own reference keeps the player alive once its parent has let go. Passing false
    // matters: the other removals in these tests pass true and are meant to end the player's work,
    // while here the ticks must still reach it.
    player->removeFromParentAndCleanup(false);  // another scene runs
    host().clearCalls();
    hostReports(PlayerUIInfo::kStopped);
    tick();
    EXPECT_EQ(playedAddresses(), std::vector<std::string>{songs[1].href});
    hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
    tick();
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPlaying);
}

TEST_F(PlayerDecisionTest, AllWaitingEventsAreAppliedInOneTick) {
    buildPlayer();
    startList();
    // The events are applied in the order they were added, so the last one decides the state. If a
    // tick took only one event, the state after it would be playing. The -1 in the later events
    // leaves the duration from the first one at 4.
    player->addPlayerEvent(true, PlayerUIInfo::kPlaying, kSongSeconds);
    player->addPlayerEvent(false, PlayerUIInfo::kPaused, -1);
    player->addPlayerEvent(false, PlayerUIInfo::kPlaying, -1);
    player->addPlayerEvent(false, PlayerUIInfo::kPaused, -1);
    tick();
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPaused);
    EXPECT_EQ(player->getDuration(), kSongSeconds);
}

// The queue is tested alone, without a player. State 3 is preparing, which stands for a song
// handed to the host, and state 0 is stopped.
TEST_F(PlayerDecisionTest, AStopFromTheUserInterfaceEmptiesTheQueueAndTheHostsEndDoesNot) {
    PlayerEventQueue queue;
    queue.push(PlayerEvent(false, 3, -1));
    // An end from the host concerns the song before, so it must not throw away the song that is
    // waiting behind it.
    queue.push(PlayerEvent(true, 0, 0));
    EXPECT_TRUE(queue.hasNewSourceWaiting()) << "the host's end keeps the waiting song";
    queue.push(PlayerEvent(false, 3, -1), PlayerEventQueue::Cause::Seek);
    // The player's own stop drops the three events queued before it and is then the only one left,
    // so nothing that was waiting can start a song after the user has stopped.
    queue.push(PlayerEvent(false, 0, -1));
    EXPECT_FALSE(queue.hasNewSourceWaiting());
    // Both variables start with values that differ from what was pushed last, so the checks on the
    // event see what pop wrote and not the initial contents.
    PlayerEvent event(false, 1, 1);
    PlayerEventQueue::Cause cause = PlayerEventQueue::Cause::Seek;
    ASSERT_TRUE(queue.pop(event, cause));
    EXPECT_EQ(event.getState(), 0);
    EXPECT_FALSE(event.isFromHost());
    // The second pop finding nothing shows that the earlier events were removed, not merely placed
    // behind the stop.
    EXPECT_FALSE(queue.pop(event, cause));
}

TEST_F(PlayerDecisionTest, ASeekEndsWithThePositionReportOrATimeOutAndNeverGoesBelowZero) {
    struct SeekCase {
        const char* name;
        int duration;
        float valueAtDrop;  // the slider's value when the finger lifts
        bool positionReport;
        int expectedTarget;
    };
    // The target is cut to whole seconds and held at least five seconds before the end. For 40
    // seconds, 17.6 gives 17 and a drop at 40 gives 35. For 3 seconds the limit would be 3 - 5 =
    // -2, so it is raised to 0.
    const SeekCase cases[] = {
        {"middle, confirmed by a position report", 40, 17.6f, true, 17},
        {"right end of a long song, time-out", 40, 40, false, 35},
        {"right end of a short song", 3, 3, true, 0},
    };
    buildPlayer();
    for (const SeekCase& seek : cases) {
        SCOPED_TRACE(seek.name);
        session().clearNowPlayingList();
        session().clearMAPPlayingList();
        startList();
        hostReports(PlayerUIInfo::kPlaying, seek.duration);
        tick();
        ASSERT_TRUE(player->progressSlider()->isEnabled());
        host().clearCalls();
        // A finger on the slider, lifted where the slider holds the value.
        const engine::Point onSlider = player->progressSlider()->getParent()->convertToWorldSpace(
            player->progressSlider()->getPosition());
        press(onSlider);
        // The value is set between press and release, so the drop is tested with an exact number
        // that does not depend on where the finger landed along the slider.
        player->progressSlider()->setValue(seek.valueAtDrop);
        release(onSlider);
        const auto seeks = host().callsTo("setSeekTime");
        // An assertion that ends the test, because the next line reads the first call. A second
        // call would mean that the press or the value change also sought.
        ASSERT_EQ(seeks.size(), 1u);
        EXPECT_EQ(seeks[0].args.at(0).asInt(), seek.expectedTarget);
        // The seek is marked at once when the finger lifts, but the state changes only with the
        // next tick, because state changes pass through the event queue.
        EXPECT_TRUE(player->isSeeking());
        tick();
        EXPECT_EQ(player->getState(), PlayerUIInfo::kPreparing);
        if (seek.positionReport) {
            player->mediaCurrentTime(seek.expectedTarget);
            tick();
        } else {
            // One tick more than the limit, so the result does not depend on whether the time-out
            // strikes on the last tick or just after it. Without a time-out, a host that sends no
            // position would leave the player preparing.
            tick(PlayerUIInfo::kSeekTimeoutTicks + 1);
        }
        EXPECT_FALSE(player->isSeeking());
        EXPECT_EQ(player->getState(), PlayerUIInfo::kPlaying);
    }
}

TEST_F(PlayerDecisionTest, VolumeMeterWithoutAMaximumShowsEveryBarEmpty) {
    struct VolumeCase {
        int volume;
        int maximum;
        int fullBars;
    };
    // With ten bars the share is rounded to a whole bar: 10 of 15 is 6.67 and fills 7, and 1 of 15
    // is 0.67 and fills 1, where cutting off would give 6 and 0. A maximum of 0 or below fills
    // none, which also avoids dividing by zero.
    const VolumeCase cases[] = {{5, 0, 0}, {5, -3, 0}, {15, 15, 10}, {0, 15, 0}, {10, 15, 7}, {1, 15, 1}};
    for (const VolumeCase& volume : cases) {
        SCOPED_TRACE(std::to_string(volume.volume) + " of " + std::to_string(volume.maximum));
        // The answers must be in place before the meter is created, since no tick runs between its
        // creation and the checks. A new meter is made for each row for the same reason.
        host().define(HostMethods::kGetNowVolume.classPath, HostMethods::kGetNowVolume.name,
                      HostMethods::kGetNowVolume.signature, engine::JniValue(volume.volume));
        host().define(HostMethods::kGetMaxVolume.classPath, HostMethods::kGetMaxVolume.name,
                      HostMethods::kGetMaxVolume.signature, engine::JniValue(volume.maximum));
        auto meter = engine::RefPtr<VolumeControl>(VolumeControl::create());
        ASSERT_TRUE(meter);
        int full = 0;
        for (int bar = 0; bar < VolumeControl::kBarCount; ++bar) {
            full += meter->isBarFull(bar) ? 1 : 0;
        }
        EXPECT_EQ(full, volume.fullBars);
        // The speaker picture follows the volume alone. At 5 of 0 no bar is full, but the volume
        // is not 0, so it keeps picture 0.
        EXPECT_EQ(meter->speaker()->getSelectedIndex(), volume.volume == 0 ? 1u : 0u);
    }
}

TEST_F(PlayerDecisionTest, TheReadyLookPlaysAndPreparingIsStateThree) {
    session().setIsLogin(true);
    // The order is the reverse of the other tests: the loading event of the store goes out before
    // there is a player to hear it, so the player starts in state 0 with a current song and no
    // song handed to the host.
    startList();
    buildPlayer();  // built after the song was chosen: its state is 0, the song is current
    ASSERT_EQ(player->getState(), PlayerUIInfo::kStopped);
    EXPECT_TRUE(playPauseEnabled()) << "the ready look";
    host().clearCalls();
    // A touch at the button's centre and not a direct OnClick, so the button must really be
    // enabled and in its place for the song to start.
    tap(centreOf("playerPlayPauseButton"));
    tick();
    EXPECT_EQ(playedAddresses(), std::vector<std::string>{songs[0].href});
    EXPECT_TRUE(player->isPreparing());
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPreparing);
    EXPECT_TRUE(player->loadingIcon()->isVisible());
}

TEST_F(PlayerDecisionTest, OnePlayerForTheRunAndItsHandlerGoesWithIt) {
    buildPlayer();
    // The class and the session must both lead to the same instance, the one the fixture holds.
    EXPECT_EQ(PlayerUIInfo::sharedPlayer(), player.get());
    EXPECT_EQ(session().getPlayerUIInfo(), player.get());
    startList();
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPreparing) << "the store's loading event reached it";

    // Two owners have to let go, the scene here and the fixture on the next line. Only then is the
    // player destroyed and the session's pointer cleared.
    player->removeFromParentAndCleanup(true);
    player = nullptr;  // the last owner lets go
    EXPECT_EQ(session().getPlayerUIInfo(), nullptr);
    // If the player's handler were still registered with the session, this event would call into a
    // destroyed object.
    session().setMusicLoading();  // reaches no freed player
    tick();
}

TEST_F(PlayerDecisionTest, TimesReadMinutesAndSeconds) {
    buildPlayer();
    startList();
    // 6001 seconds are 100 minutes and 1 second, 187 are 3 minutes and 7 seconds, and the position
    // 65 reads 01:05. Both parts are padded to two digits, and minutes may grow to three.
    hostReports(PlayerUIInfo::kPlaying, 6001);
    tick();
    EXPECT_EQ(label("totalTime")->getString(), "100:01") << "minutes are not limited to 59";
    hostReports(PlayerUIInfo::kPlaying, 187);
    tick();
    EXPECT_EQ(label("totalTime")->getString(), "03:07");
    // No tick is needed here: a position report changes the label and the slider at once. The
    // value 65 lies within the 187 seconds just reported, while it would be past the end of the
    // short song used elsewhere.
    player->mediaCurrentTime(65);
    EXPECT_EQ(label("nowTime")->getString(), "01:05");
    EXPECT_FLOAT_EQ(player->progressSlider()->getValue(), 65);
}

TEST_F(PlayerDecisionTest, TheTwoLooksMoveTheSharedParts) {
    buildPlayer();
    EXPECT_TRUE(player->getNode("playerBottomBg")->isVisible());
    EXPECT_FALSE(player->getNode("maxPlayerBG")->isVisible());
    EXPECT_FLOAT_EQ(player->progressSlider()->getPosition().y, 180);
    // The slider, the volume meter, the disc and the loading icon exist once and are moved between
    // the looks, while each look has a background of its own that is shown or hidden.
    player->setType(PlayerUIInfo::kMaximisedLook);
    EXPECT_FALSE(player->getNode("playerBottomBg")->isVisible());
    EXPECT_TRUE(player->getNode("maxPlayerBG")->isVisible());
    EXPECT_FLOAT_EQ(player->progressSlider()->getPosition().y, 733);
    EXPECT_EQ(player->volumeControl()->getPosition(), engine::Point(55, 807));
    EXPECT_EQ(player->cdArt()->getPosition(), centreOf("maxPlayCDBG"));
    // Going back checks that the small look sets its positions again itself and does not rely on
    // those from the time the player was built.
    player->setType(PlayerUIInfo::kSmallLook);
    EXPECT_EQ(player->cdArt()->getPosition(), centreOf("playerCDBG"));
    EXPECT_EQ(player->loadingIcon()->getPosition(), engine::Point(390, 125));
}

}  // namespace

namespace {

TEST_F(PlayerDecisionTest, TheResetFlagShowsTheResetLookOnceOnEntering) {
    // A current song exists, so the placeholder texts below can only come from the flag and not
    // from an empty list. The flag has to be set before the player is built, because entering the
    // stage reads it and clears it.
    startList();
    session().setResetPlayer(true);
    buildPlayer();
    EXPECT_FALSE(session().getResetPlayer());
    for (const char* name : {"SongName", "maxSongName"}) {
        EXPECT_EQ(label(name)->getString(), "歌曲名稱");
    }
    for (const char* name : {"singerName", "maxSingerName"}) {
        EXPECT_EQ(label(name)->getString(), "歌手名稱");
    }
    EXPECT_EQ(label("nowTime")->getString(), "00:00");
    EXPECT_EQ(label("totalTime")->getString(), "00:00");
    EXPECT_FALSE(playPauseEnabled());
    EXPECT_FALSE(toggle("playerRepeatButton")->isEnabled());
    // The button is disabled but keeps its full opacity, while the song label is dimmed to 100.
    // The two are set separately.
    EXPECT_EQ(toggle("playerRepeatButton")->getOpacity(), 255);
    EXPECT_EQ(label("SongName")->getOpacity(), 100);
}

TEST_F(PlayerDecisionTest, AddToPlaylistHandsTheCurrentSongOverOnlyToASignedInUser) {
    buildPlayer();
    startList();
    session().setAnonymous(true);
    player->OnClick(item("maxPlayerAdd"));
    EXPECT_EQ(session().getAddProductCode(), "") << "a guest gets the sign-in prompt instead";

    session().setAnonymous(false);
    // Set to true beforehand so that the false checked at the end is known to come from the press.
    session().setMaxPlayerCleanup(true);
    // Song 1 is chosen and not the first, so that handing over the first song of the list by
    // mistake would fail.
    session().setNowPlayingSongID(1);
    player->OnClick(item("maxPlayerAdd"));
    EXPECT_EQ(session().getAddProductCode(), songs[1].productCode);
    EXPECT_EQ(session().getAddMessage(), songs[1].songName);
    EXPECT_EQ(session().getInitPlayListName(), songs[1].albumName);
    EXPECT_EQ(session().getAddTitle(), "加入歌曲");
    EXPECT_FALSE(session().getMaxPlayerCleanup());
}

TEST_F(PlayerDecisionTest, AWiderGapStretchesTheMeterDownwards) {
    struct GapCase {
        float gap;
        float height;
        float step;
    };
    // Ten bars have nine gaps between them, so the height is 90 + 9 * gap: 103.5 for 1.5 and 126
    // for 4. The step is 9 plus the whole part of the gap, so 1.5 gives 10 and not 10.5.
    const GapCase cases[] = {{0, 90, 9}, {1.5f, 103.5f, 10}, {4, 126, 13}};
    auto meter = engine::RefPtr<VolumeControl>(VolumeControl::create());
    ASSERT_TRUE(meter);
    for (const GapCase& gap : cases) {
        SCOPED_TRACE(gap.gap);
        // The same meter takes all the gaps in turn, so each call must compute from the base size.
        // If the gaps added up, the last one would count as 5.5 and give a height of 139.5.
        meter->setGap(gap.gap);
        EXPECT_FLOAT_EQ(meter->getContentSize().height, gap.height);
        // Each bar is two children in one place, tagged bar and bar + 10, which must move
        // together. For a gap of 4, bar 0 sits at 126 and bar 9 at 126 - 13 * 9 = 9.
        for (int bar = 0; bar < VolumeControl::kBarCount; ++bar) {
            EXPECT_FLOAT_EQ(meter->getChildByTag(bar)->getPosition().y, gap.height - gap.step * bar);
            EXPECT_FLOAT_EQ(meter->getChildByTag(bar + 10)->getPosition().y, gap.height - gap.step * bar);
        }
    }
}

}  // namespace

namespace {

TEST_F(PlayerDecisionTest, AFinishedVideoReturnsToTheListOrToNothing) {
    // With songs in the list the player comes back ready and can be played; with an empty list
    // there is nothing to return to, so it ends up stopped with its button disabled.
    for (size_t count : {size_t(3), size_t(0)}) {
        SCOPED_TRACE(std::to_string(count) + " songs");
        session().clearNowPlayingList();
        session().clearMAPPlayingList();
        buildPlayer();
        if (count > 0) {
            startList(count);
        }
        UserInfo::GetSingleton()->setMediaPlayerDataSource(streamUrl("VIDEO"), false);
        EXPECT_TRUE(UserInfo::GetSingleton()->getVideoPlaying());
        hostReports(PlayerUIInfo::kVideoFinished);
        tick();
        EXPECT_EQ(player->getState(), count > 0 ? PlayerUIInfo::kReady : PlayerUIInfo::kStopped);
        EXPECT_FALSE(UserInfo::GetSingleton()->getVideoPlaying());
        EXPECT_EQ(playPauseEnabled(), count > 0);
        // The player is released within the loop because there is one shared player for the run,
        // and the next round builds its own with a different list.
        player->removeFromParentAndCleanup(true);
        player = nullptr;
    }
}

}  // namespace

namespace {

// Presses nothing when the mode is already the wanted one, so a caller that needs the effects of a
// press has to leave the mode first. It ends only if the button's cycle contains the mode.
void chooseMode(PlayerUIInfo* player, engine::MenuItemToggle* repeat, int mode) {
    while (player->getRepeatMode() != mode) {
        player->OnClick(repeat);
    }
}

TEST_F(PlayerDecisionTest, ALostStreamSaysSoAndMovesOnByTheRepeatModeWhenItCannotBeReached) {
    struct LossCase {
        const char* name;
        int mode;
        int current;     // the song playing when its stream is lost
        int nextSong;    // the song started after the failed reconnect; -1: none
        int finalState;  // once the host's second answer has been applied
    };
    // Repeat one is tried on song 1, so that staying differs both from going back to song 0 and
    // from moving on to song 2. Play through is tried on song 2, the last, where nothing follows
    // and the player rests in the ready state.
    const LossCase cases[] = {
        {"repeat all", PlayerUIInfo::kRepeatAll, 0, 1, PlayerUIInfo::kPreparing},
        {"repeat one", PlayerUIInfo::kRepeatOne, 1, 1, PlayerUIInfo::kPreparing},
        {"play through, the last song", PlayerUIInfo::kPlayThrough, 2, -1, PlayerUIInfo::kReady},
    };
    buildPlayer();
    for (const LossCase& loss : cases) {
        SCOPED_TRACE(loss.name);
        session().clearNowPlayingList();
        session().clearMAPPlayingList();
        chooseMode(player.get(), toggle("playerRepeatButton"), loss.mode);
        startList();
        // Set after startList, which makes the first song current.
        session().setNowPlayingSongID(loss.current);
        hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
        tick();
        host().clearCalls();

        hostReports(PlayerUIInfo::kReconnecting);
        tick();
        EXPECT_EQ(player->getState(), PlayerUIInfo::kReconnecting);
        for (const char* name : {"SongName", "singerName", "maxSongName", "maxSingerName"}) {
            EXPECT_EQ(label(name)->getString(), "重新連線中…") << name;
        }
        EXPECT_TRUE(player->loadingIcon()->isVisible());
        EXPECT_FALSE(playPauseEnabled());
        EXPECT_TRUE(playedAddresses().empty()) << "the host reaches the stream itself";

        // This report moves the list on only because the reconnecting state came before it.
        hostReports(PlayerUIInfo::kConnectionError);
        tick();
        EXPECT_EQ(player->getState(), loss.finalState);
        if (loss.nextSong >= 0) {
            EXPECT_EQ(playedAddresses(), std::vector<std::string>{songs[loss.nextSong].href});
            EXPECT_EQ(session().getNowPlayingSongID(), loss.nextSong);
        } else {
            EXPECT_TRUE(playedAddresses().empty());
            EXPECT_EQ(label("nowTime")->getString(), "00:00");
        }
    }
}

TEST_F(PlayerDecisionTest, AStreamReachedAgainPlaysOnAndOnlyAFailureAfterALossMovesOn) {
    buildPlayer();
    startList();
    hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
    tick();
    hostReports(PlayerUIInfo::kReconnecting);
    tick();
    host().clearCalls();
    // Playing again after a loss is not a new start: the song carries on, so no address may be
    // handed to the host.
    hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
    tick();
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPlaying);
    EXPECT_NE(label("SongName")->getString(), "重新連線中…") << "the song's display comes back";
    EXPECT_FALSE(player->loadingIcon()->isVisible());
    EXPECT_TRUE(playedAddresses().empty());

    // A stream lost while paused comes back paused, with the song's display.
    hostReports(PlayerUIInfo::kReconnecting);
    tick();
    hostReports(PlayerUIInfo::kPaused, kSongSeconds);
    tick();
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPaused);
    EXPECT_NE(label("SongName")->getString(), "重新連線中…");
    EXPECT_TRUE(playPauseEnabled());
    EXPECT_EQ(toggle("playerPlayPauseButton")->getSelectedIndex(), 0u) << "it offers play";

    // A connection error that follows no loss is the old failure: nothing moves on.
    hostReports(PlayerUIInfo::kConnectionError);
    // Two losses came earlier in this test, but each ended with the stream being reached again.
    // They must be forgotten by now, or this error would start the next song.
    tick();
    EXPECT_EQ(player->getState(), PlayerUIInfo::kConnectionError);
    EXPECT_TRUE(playedAddresses().empty());
    EXPECT_EQ(label("SongName")->getString(), "請確認連線");
}

TEST_F(PlayerDecisionTest, APlayingSongAnnouncesTheSongThatFollowsIt) {
    // Collects the addresses announced since the calls were last cleared, oldest first, so the
    // last entry is what the host currently holds as the next song.
    auto announced = [&] {
        std::vector<std::string> addresses;
        for (const auto& call : host().callsTo("setNextMediaPlayerDataSource")) {
            addresses.push_back(call.args.at(0).asString());
        }
        return addresses;
    };
    buildPlayer();
    startList();
    EXPECT_TRUE(announced().empty()) << "nothing before the song plays";
    hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
    tick();
    EXPECT_EQ(announced(), std::vector<std::string>{songs[1].href});

    // A new mode announces its own next song: the last of a play-through list has none.
    host().clearCalls();
    session().setNowPlayingSongID(2);
    chooseMode(player.get(), toggle("playerRepeatButton"), PlayerUIInfo::kPlayThrough);
    // The presses may pass through other modes that announce songs of their own, so only the last
    // announcement counts.
    EXPECT_EQ(announced().back(), "");

    // A shuffle plays at the end the song it announced.
    for (int round = 0; round < 5; ++round) {
        chooseMode(player.get(), toggle("playerRepeatButton"), PlayerUIInfo::kShuffle);
        host().clearCalls();
        // Leaves shuffle on purpose. The mode is already shuffle here, so without this press
        // chooseMode would do nothing and there would be no announcement to read.
        player->OnClick(toggle("playerRepeatButton"));  // through the other modes and back
        chooseMode(player.get(), toggle("playerRepeatButton"), PlayerUIInfo::kShuffle);
        const std::string promised = announced().back();
        hostReports(PlayerUIInfo::kStopped);
        tick();
        ASSERT_EQ(playedAddresses().size(), 1u);
        EXPECT_EQ(playedAddresses().back(), promised);
        // The new song has to be playing before the next round ends it, since an end during
        // preparing is an error and starts nothing.
        hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
        tick();
    }
}

}  // namespace
