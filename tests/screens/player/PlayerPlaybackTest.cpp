// The player end to end: the desktop's media host (GStreamer, audio into a null sink) plays the
// demo service's songs, its reports reach the player through the entry points, and the player
// decides what plays next.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "desktop/services/MediaHost.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItemToggle.h"
#include "host/JNIObject.h"
#include "screens/common/PlayActions.h"
#include "screens/player/VolumeControl.h"
#include "support/Screenshots.h"
#include "support/WithDesktopHost.h"

namespace {

// A stream address on a loopback port that nothing listens on.
std::string closedPortUrl(const std::string& path) {
    // Binding to port 0 lets the system pick a free port, which is read back before the socket is
    // closed. With nothing listening there, a connection is refused at once instead of timing out.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    // The port is held in network byte order and has to be converted before it is printed.
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + path;
}

// Screenshots of the bar for a person to look at: build/<preset>/screenshots/player/.
const char* const kScreenshotFolder = "player";

// Waits go through runUntil, which samples the player once a frame and keeps the changes in
// `steps`. The tests can therefore judge the order in which states and songs came, and not just
// where the player ended up.
class PlayerPlaybackTest : public screentest::WithDesktopHost<PlayerFixture> {
protected:
    void SetUp() override {
        WithDesktopHost::SetUp();
        // The streams are addressed to the service itself; GStreamer would otherwise send them,
        // and the closed port's too, through the fixture's proxy setting.
        ::unsetenv("http_proxy");
        // The host starts after the proxy variable is gone and before the player is built, which
        // needs it to play anything.
        startDesktopHost();
        buildPlayer();
    }

    // Real-time frames until `done`; every change of the player's state is written down with
    // the current song.
    bool runUntil(const std::function<bool()>& done, double wallSeconds = 30) {
        return runRealFramesUntil(
            [&] {
                // Noted before the condition is asked, so the condition can look at `steps`, and
                // the step that ends a wait is already recorded when runUntil returns.
                noteState();
                return done();
            },
            wallSeconds);
    }
    void noteState() {
        const Step now{player->getState(), session().getNowPlayingSongID()};
        // A step is added when the state or the song differs from the last one. A song that starts
        // again keeps its index, but shows through the preparing step between its two playing
        // steps.
        if (steps.empty() || steps.back().state != now.state || steps.back().song != now.song) {
            steps.push_back(now);
        }
    }
    // The songs in the order they reached playing.
    std::vector<int> songsPlayed() const {
        std::vector<int> played;
        for (const Step& step : steps) {
            // Counts entries into playing, not distinct songs: playing, preparing and playing
            // again on song 0 gives {0, 0}. A pause and resume would add the song again too.
            if (step.state == PlayerUIInfo::kPlaying) {
                played.push_back(step.song);
            }
        }
        return played;
    }
    // Taps the repeat button (it answers while a song plays) until the mode is chosen.
    void chooseRepeatMode(int mode) {
        // The limit on taps keeps a button that does not answer from looping for ever; the check
        // below then reports the mode that was reached.
        for (int taps = 0; taps < 4 && player->getRepeatMode() != mode; ++taps) {
            tap(centreOf("playerRepeatButton"));
        }
        ASSERT_EQ(player->getRepeatMode(), mode);
        // The button's pictures are in the order of the modes, so its selected index has to equal
        // the mode's number.
        EXPECT_EQ(toggle("playerRepeatButton")->getSelectedIndex(), static_cast<unsigned>(mode));
    }
    // Keeps the list in `songs`, so that the tests can compare labels with the names of what was
    // started.
    void playSongs(size_t count) {
        songs = serviceSongs(count);
        ASSERT_EQ(songs.size(), count);
        ASSERT_TRUE(PlayActions::playAll(songs));
    }
    // Stays true during a seek, so tests that move the position also ask isSeeking().
    bool playing() const { return player->getState() == PlayerUIInfo::kPlaying; }
    // "state/song" of every step, for a failure message.
    std::string stepsText() const {
        std::string text;
        for (const Step& step : steps) {
            text += std::to_string(step.state) + "/" + std::to_string(step.song) + " ";
        }
        return text;
    }

    struct Step {
        int state;
        int song;
    };
    std::vector<NowPlayingListData> songs;
    // Tests clear this in the middle of a run to judge only what follows. The next frame then
    // records the current state again, even though it has not changed.
    std::vector<Step> steps;
};

// One repeat mode and what three songs do under it. A final state of ready means that the list
// ends; with preparing it goes on, and the run stops after the expected songs. For shuffle just
// the number of expected songs counts, not their order.
struct ModeCase {
    const char* name;
    int mode;
    std::vector<int> expectedSongs;  // in the order they reached playing, until the run stops
    int finalState;
};

// Names the case in test listings.
void PrintTo(const ModeCase& mode, std::ostream* out) {
    *out << mode.name;
}

class PlayerRepeatModeTest : public PlayerPlaybackTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(PlayerRepeatModeTest, AThreeSongListPlaysToItsEndInTheModesOrder) {
    const ModeCase& mode = GetParam();
    playSongs(3);
    ASSERT_TRUE(runUntil([&] { return playing(); }));
    // Chosen during the first song, since the button answers while a song plays, and before that
    // song's end, where the mode first takes effect.
    chooseRepeatMode(mode.mode);
    const size_t wanted = mode.expectedSongs.size();
    if (mode.finalState == PlayerUIInfo::kReady) {
        // The time covers the rest of the list, not one song, hence more than the usual 30
        // seconds.
        ASSERT_TRUE(runUntil([&] { return player->getState() == PlayerUIInfo::kReady; }, 40));
    } else {
        // The list goes on: watch until the song after the expected ones is preparing.
        ASSERT_TRUE(runUntil([&] { return songsPlayed().size() == wanted && !playing(); }, 40));
    }
    // The order cannot be known beforehand, so the test holds on to what must be true of it: the
    // right number of songs, the first one first, and no song straight after itself.
    if (mode.mode == PlayerUIInfo::kShuffle) {
        const std::vector<int> played = songsPlayed();
        ASSERT_EQ(played.size(), wanted);
        EXPECT_EQ(played[0], 0);
        for (size_t i = 1; i < played.size(); ++i) {
            EXPECT_NE(played[i], played[i - 1]) << "shuffle picks another song";
        }
    } else {
        EXPECT_EQ(songsPlayed(), mode.expectedSongs);
    }
    // Every next song starts in the preparing look.
    for (size_t i = 1; i < steps.size(); ++i) {
        // Looks at steps where the song changes, so repeat-one, which stays on song 0, has nothing
        // to check here.
        if (steps[i].song != steps[i - 1].song) {
            EXPECT_EQ(steps[i].state, PlayerUIInfo::kPreparing) << stepsText();
        }
    }
    if (mode.finalState == PlayerUIInfo::kReady) {
        // At the end of the list both clocks go back to zero, and play stays available while next
        // has nowhere to go.
        EXPECT_EQ(label("nowTime")->getString(), "00:00");
        EXPECT_EQ(label("totalTime")->getString(), "00:00");
        EXPECT_TRUE(toggle("playerPlayPauseButton")->isEnabled());
        EXPECT_FALSE(item("playerRightButton")->isEnabled()) << "the last song of a play-through list";
    }
}

// Repeat-all runs to a fourth song to show the step from the last back to the first, and
// repeat-one needs two plays to show the repetition. Play-through is the one case that ends by
// itself.
INSTANTIATE_TEST_SUITE_P(
    Modes, PlayerRepeatModeTest,
    ::testing::Values(ModeCase{"RepeatAll", PlayerUIInfo::kRepeatAll, {0, 1, 2, 0}, PlayerUIInfo::kPreparing},
                      ModeCase{"RepeatOne", PlayerUIInfo::kRepeatOne, {0, 0}, PlayerUIInfo::kPreparing},
                      ModeCase{"Shuffle", PlayerUIInfo::kShuffle, {0, 1, 2}, PlayerUIInfo::kPreparing},
                      ModeCase{"PlayThrough", PlayerUIInfo::kPlayThrough, {0, 1, 2}, PlayerUIInfo::kReady}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerPlaybackTest, PauseHoldsThePositionAndPlayResumes) {
    playSongs(1);
    // Waits for a full second so that the position held during the pause is not simply zero.
    ASSERT_TRUE(runUntil([&] { return playing() && syncEndTimeJNI() >= 1; }));
    EXPECT_EQ(label("singerName")->getString(), songs[0].singerName);
    EXPECT_EQ(label("maxSongName")->getString().rfind("01-", 0), 0u);

    tap(centreOf("playerPlayPauseButton"));
    ASSERT_TRUE(runUntil([&] { return player->getState() == PlayerUIInfo::kPaused; }));
    // Index 0 is the button's look while paused and index 1 its look while a song plays.
    EXPECT_EQ(toggle("playerPlayPauseButton")->getSelectedIndex(), 0u);
    const int pausedAt = syncEndTimeJNI();
    // Longer than one second, because the position is in whole seconds and one that kept moving
    // could otherwise go unnoticed.
    const auto later = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    // The result is ignored: the condition is the clock itself, and the frames run so that the
    // player has the chance to go wrong.
    runUntil([&] { return std::chrono::steady_clock::now() > later; });
    EXPECT_EQ(syncEndTimeJNI(), pausedAt);
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPaused) << "a paused song does not end";

    tap(centreOf("playerPlayPauseButton"));
    // Has to pass the held position, which shows that the song moves on and not just that the
    // state has changed back.
    ASSERT_TRUE(runUntil([&] { return playing() && player->getCurrentTime() > pausedAt; }));
    EXPECT_EQ(toggle("playerPlayPauseButton")->getSelectedIndex(), 1u);
}

TEST_F(PlayerPlaybackTest, DroppingTheThumbSeeksAndPlayingGoesOn) {
    playSongs(1);
    // Three seconds or more give a target of at least 1, so the drop differs from the start and
    // leaves two seconds to play.
    ASSERT_TRUE(runUntil([&] { return playing() && player->getDuration() >= 3; }));
    const int duration = player->getDuration();
    const int target = duration - 2;
    engine::ControlSlider* slider = player->progressSlider();
    ASSERT_TRUE(slider->isEnabled());
    const engine::Rect track = slider->boundingBox();
    // Aims at the middle of the target second, so that a small error in the position does not land
    // in its neighbour. With a duration of 5 the target is 3, and the drop is at 3.5 / 5 = 0.7 of
    // the track's width.
    const engine::Point drop(
        track.origin.x + track.size.width * (static_cast<float>(target) + 0.5f) / duration,
        slider->getPosition().y);
    tap(drop);
    // Set by the tap itself, before another frame runs; the wait below needs it to tell the new
    // position from the old one.
    EXPECT_TRUE(player->isSeeking());
    ASSERT_TRUE(runUntil([&] { return playing() && !player->isSeeking(); }));
    EXPECT_NEAR(syncEndTimeJNI(), target, 1);
    // The song plays to its end from there, and repeat-all starts it again.
    steps.clear();
    // The list holds one song, so repeat-all comes back to the same index and the restart shows
    // only as a preparing step.
    ASSERT_TRUE(runUntil([&] { return !steps.empty() && steps.back().state == PlayerUIInfo::kPreparing; }))
        << stepsText();
    ASSERT_TRUE(runUntil([&] { return playing(); }));
}

TEST_F(PlayerPlaybackTest, ARefusedStreamAndAClosedPortReachTheirStatesAndTheBarSaysSo) {
    // The address is a function so that it is made when its case runs; the closed port is
    // therefore picked just before it is used.
    struct FailureCase {
        const char* name;
        std::function<std::string()> address;
        bool foreignSession;
        int expectedState;
        const char* expectedText;
    };
    const std::string code = serviceSongs(1).at(0).productCode;
    const FailureCase cases[] = {
        {"the service refuses a session it does not know (403)", [&] { return streamUrl(code); }, true,
         PlayerUIInfo::kError, "錯誤"},
        {"nothing listens on the port", [&] { return closedPortUrl("/stream/audio/" + code + ".wav"); },
         false, PlayerUIInfo::kConnectionError, "請確認連線"},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        // Both lists are emptied so that a case does not start with the song the previous one left
        // behind.
        session().clearNowPlayingList();
        session().clearMAPPlayingList();
        NowPlayingListData song = serviceSongs(1).at(0);
        song.href = failure.address();
        // The unknown user id is in place only while playOne starts the song. It is put back
        // straight away, so the waits and the next case run under the test's own identity.
        const std::string ownUser = session().getChannelUserId();
        if (failure.foreignSession) {
            session().setChannelUserId("nobody");
        }
        ASSERT_TRUE(PlayActions::playOne(song));
        session().setChannelUserId(ownUser);
        ASSERT_TRUE(runUntil([&] { return player->getState() == failure.expectedState; })) << stepsText();
        // Covers the labels of the small and the maximised look, which both have to show the
        // failure.
        for (const char* name : {"SongName", "singerName", "maxSongName", "maxSingerName"}) {
            EXPECT_EQ(label(name)->getString(), failure.expectedText) << name;
        }
        EXPECT_TRUE(toggle("playerPlayPauseButton")->isEnabled());
        // Half a second of further frames gives an unwanted step to the next song time to appear.
        const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        runUntil([&] { return std::chrono::steady_clock::now() > settle; });
        EXPECT_EQ(player->getState(), failure.expectedState) << "nothing advances after a failure";
    }
}

// The service sends streams at one and a half times the audio's rate (8000 Hz, 16-bit mono), so
// that a song's answer is still on its way while it plays and the drop switch cuts it.
constexpr const char* kStreamPace = "24000";

TEST_F(PlayerPlaybackTest, ADroppedStreamSaysItIsReconnectingAndTheSongGoesOnFromWhereItWas) {
    // Set before the song starts so that its stream is slow from the first byte. The audio takes
    // 8000 x 2 = 16000 bytes a second, so after one second of play about one and a half have been
    // sent.
    setServiceFault("pace", kStreamPace);
    playSongs(2);
    ASSERT_TRUE(runUntil([&] { return playing() && syncEndTimeJNI() >= 1; }));
    setServiceFault("drop", "stream");
    ASSERT_TRUE(runUntil([&] { return player->getState() == PlayerUIInfo::kReconnecting; })) << stepsText();
    EXPECT_EQ(label("SongName")->getString(), "重新連線中…");
    // The renderer is attached for this one picture and detached before it goes out of scope,
    // since the director holds a pointer to it. A step of zero draws the frame without letting
    // engine time pass.
    engine::Renderer renderer(640, 960);
    director()->setRenderer(&renderer);
    director()->step(0);
    EXPECT_TRUE(renderer.savePng(
        (screenshotDirectory(kScreenshotFolder) / "player-small-reconnecting.png").string()));
    director()->setRenderer(nullptr);
    // Read while reconnecting, to show that the position survives the break and to compare with it
    // afterwards.
    const int reached = syncEndTimeJNI();
    EXPECT_GE(reached, 1);

    setServiceFault("drop", "");
    // Nothing is tapped here: the player has to find its way back to playing by itself once
    // streams get through again.
    ASSERT_TRUE(runUntil([&] { return playing(); })) << stepsText();
    EXPECT_EQ(session().getNowPlayingSongID(), 0) << "the same song";
    EXPECT_GE(syncEndTimeJNI(), reached) << "from where it was";
    EXPECT_EQ(label("singerName")->getString(), songs[0].singerName);
}

TEST_F(PlayerPlaybackTest, AStreamThatStaysDroppedMovesOnByTheRepeatMode) {
    struct ModeCase {
        int mode;
        int nextSong;
    };
    for (const ModeCase& mode :
         {ModeCase{PlayerUIInfo::kRepeatAll, 1}, ModeCase{PlayerUIInfo::kRepeatOne, 0}}) {
        SCOPED_TRACE(mode.mode);
        // The pass before ended with streams still being dropped, so the faults are reset before
        // songs are fetched and played, and the pace is set after that.
        setServiceFault("reset", "");
        setServiceFault("pace", kStreamPace);
        session().clearNowPlayingList();
        session().clearMAPPlayingList();
        playSongs(2);
        // Waits for song 0 by index as well, because the pass before may have left another song
        // current.
        ASSERT_TRUE(runUntil([&] { return playing() && session().getNowPlayingSongID() == 0; }));
        chooseRepeatMode(mode.mode);
        ASSERT_TRUE(runUntil([&] { return syncEndTimeJNI() >= 1; }));
        // From here the record starts with the playing step, which is the first entry of the
        // expected list below.
        steps.clear();
        setServiceFault("drop", "stream");
        // The next song cannot be reached either: it fails as a song does that never plays.
        ASSERT_TRUE(runUntil([&] { return player->getState() == PlayerUIInfo::kConnectionError; }, 40))
            << stepsText();
        // Compared as a whole, so an extra step fails too: one spell of reconnecting, one attempt
        // at the following song, and then a stop instead of a run through the list.
        const std::vector<int> expected{PlayerUIInfo::kPlaying, PlayerUIInfo::kReconnecting,
                                        PlayerUIInfo::kPreparing, PlayerUIInfo::kConnectionError};
        std::vector<int> states;
        for (const Step& step : steps) {
            states.push_back(step.state);
        }
        EXPECT_EQ(states, expected) << stepsText();
        // After song 0 is given up, repeat-all has moved on to 1 and repeat-one has stayed at 0.
        EXPECT_EQ(session().getNowPlayingSongID(), mode.nextSong);
        EXPECT_EQ(label("SongName")->getString(), "請確認連線");
    }
}

TEST_F(PlayerPlaybackTest, VolumeKeysMoveTheBarsVolume) {
    VolumeControl* meter = player->volumeControl();
    ASSERT_TRUE(meter);
    auto fullBars = [&] {
        int full = 0;
        for (int bar = 0; bar < VolumeControl::kBarCount; ++bar) {
            full += meter->isBarFull(bar) ? 1 : 0;
        }
        return full;
    };
    // The meter shows the host's volume from the start, before a key has been pressed.
    EXPECT_EQ(meter->getVolume(), desktop::MediaHost::kInitialVolume);
    EXPECT_EQ(meter->getMaxVolume(), desktop::MediaHost::kMaxVolume);
    EXPECT_EQ(fullBars(), 7);  // 10 of 15: three bars short of full
    // The argument is a change and not a new volume: 10 + 5 reaches the maximum of 15, which fills
    // all ten bars.
    m_methods->media().volumeKeyPressed(5);
    ASSERT_TRUE(runUntil([&] { return fullBars() == 10; }));
    EXPECT_EQ(meter->getVolume(), 15);
    m_methods->media().volumeKeyPressed(-15);
    ASSERT_TRUE(runUntil([&] { return fullBars() == 0; }));
    // Index 1 is the speaker's muted look, shown at volume 0; it goes back to 0 once the volume
    // rises again.
    EXPECT_EQ(meter->speaker()->getSelectedIndex(), 1u) << "muted";
    m_methods->media().volumeKeyPressed(3);
    // 3 of 15 is a fifth, and so 2 of the 10 bars.
    ASSERT_TRUE(runUntil([&] { return fullBars() == 2; }));
    EXPECT_EQ(meter->speaker()->getSelectedIndex(), 0u);
}

TEST_F(PlayerPlaybackTest, ScreenshotsOfTheBarPlayingPausedAndMaximised) {
    const std::filesystem::path directory = screenshotDirectory(kScreenshotFolder);
    engine::Renderer renderer(640, 960);
    director()->setRenderer(&renderer);
    // A step of zero redraws what is on the stage at that moment, so a look that was just changed
    // is in the picture without time moving on.
    auto shoot = [&](const char* name) {
        director()->step(0);
        ASSERT_TRUE(renderer.savePng((directory / name).string()));
    };
    playSongs(3);
    // One second in, the picture shows a clock and a slider that have left zero.
    ASSERT_TRUE(runUntil([&] { return playing() && player->getCurrentTime() >= 1; }));
    shoot("player-small-playing.png");
    tap(centreOf("playerPlayPauseButton"));
    ASSERT_TRUE(runUntil([&] { return player->getState() == PlayerUIInfo::kPaused; }));
    shoot("player-small-paused.png");
    player->setType(PlayerUIInfo::kMaximisedLook);
    shoot("player-maximised-paused.png");
    player->setType(PlayerUIInfo::kSmallLook);
    // Detached before the local renderer is destroyed, as the director would otherwise keep a
    // pointer to it.
    director()->setRenderer(nullptr);
}

// The application quits during a song and starts again: the desktop host goes and comes back,
// the session store is read anew from its file, and the new player shows the song paused where
// it was; play continues from there, not from the beginning.
TEST_F(PlayerPlaybackTest, QuitDuringASongAndStartAgainPlaysOnFromThePosition) {
    playSongs(2);
    // Two seconds make the restored position clearly different from a fresh start.
    ASSERT_TRUE(runUntil([&] { return playing() && player->getCurrentTime() >= 2; }));
    const int reached = player->getCurrentTime();
    runFrames(1);

    // Copied out because the session is finalised below, and handed back once it has been
    // initialised again.
    const std::string csid = session().getChannelServiceId();
    const std::string cuid = session().getChannelUserId();
    const std::string deviceId = session().getDeviceId();
    // The host goes first, then the player, and the session after both, so neither of them is left
    // running on a session that has been closed.
    m_methods.reset();
    player->removeFromParentAndCleanup(true);
    // The fixture holds a reference of its own, so taking the player off the stage is not enough
    // to let it go.
    player = nullptr;
    session().Finalize();
    engine::UserDefault::destroyInstance();

    startDesktopHost();
    session().Initialize();
    // Has to come before buildPlayer, because the new player is expected to show the restored song
    // as soon as it is built.
    ASSERT_TRUE(session().restorePlayback());
    session().setChannelServiceId(csid);  // the identity the opening scene's sign-in hands back
    session().setChannelUserId(cuid);
    session().setDeviceId(deviceId);
    buildPlayer();
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPaused);
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
    EXPECT_EQ(label("singerName")->getString(), songs[0].singerName);
    char clock[16];
    // The wait above ends soon after two seconds, so the minutes are fixed at zero: a reached time
    // of 2 gives "00:02".
    std::snprintf(clock, sizeof clock, "00:%02d", reached);
    EXPECT_EQ(label("nowTime")->getString(), clock);
    EXPECT_TRUE(writeScreenshot(scene(), kScreenshotFolder, "player-small-resumed.png"));

    tap(centreOf("playerPlayPauseButton"));
    // Playing on from a stored position may involve a seek, so the position is read only after
    // that has finished.
    ASSERT_TRUE(runUntil([&] { return playing() && !player->isSeeking(); }));
    EXPECT_GE(syncEndTimeJNI(), reached) << "played on from the position, not from the start";
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
}

}  // namespace
