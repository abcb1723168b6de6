/*
 * Plays media from a loopback HTTP server through GstMediaPlayer, with null audio and no video
 * output, and compares the reports it makes with what each source should cause. The listener
 * stores every report in order, and the tests poll the player until a given number has arrived,
 * then check states and durations by index. Since the player delivers its events while it is
 * polled, each wait has to go through the poll helpers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "LoopbackMediaServer.h"
#include "PlayerReports.h"
#include "desktop/media/GstMediaPlayer.h"

namespace {

using desktop::GstMediaPlayer;
using desktop::PlayerState;

class GstMediaPlayerTest : public ::testing::Test {
protected:
    // Real playback over loopback: wait, in bounded slices, until the player has said enough.
    bool pollUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        // The leading :: picks the free function from PlayerReports.h; the plain name would find
        // this member instead.
        return ::pollUntil(player, done, limit);
    }
    bool pollFor(std::chrono::milliseconds span) {
        // The condition never holds, so the poll runs through the whole span and returns false,
        // which becomes true here. Unlike a plain sleep, this lets late events still reach the
        // listener.
        return !pollUntil([] { return false; }, span);
    }
    bool heardCount(size_t count) { return listener.states.size() >= count; }

    LoopbackMediaServer server;  // outlives the player, which closes its connections first
    // Declared before the player that is constructed with it, so it is also destroyed after the
    // player.
    PlayerReports listener;
    GstMediaPlayer player{listener, GstMediaPlayer::AudioOutput::Null, GstMediaPlayer::VideoOutput::None};
};

TEST_F(GstMediaPlayerTest, PlaysStreamReportsDurationPositionAndEnd) {
    player.setDataSource(server.url("/tone-2.wav"));

    ASSERT_TRUE(pollUntil([&] { return heardCount(1); }));
    EXPECT_EQ(listener.states[0], PlayerState::Playing);
    EXPECT_EQ(listener.durations[0], 2);
    EXPECT_EQ(player.durationSeconds(), 2);
    EXPECT_TRUE(player.isPlaying());

    // Positions are whole seconds, so a two-second tone reaches 1 while it is still playing; this
    // is awaited before the report of the end.
    ASSERT_TRUE(pollUntil([&] { return player.positionSeconds() >= 1; }));
    ASSERT_TRUE(pollUntil([&] { return heardCount(2); }));
    EXPECT_EQ(listener.states[1], PlayerState::Stopped);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(listener.states.size(), 2u);
}

struct FailureCase {
    const char* name;
    // A function rather than a string, because the server's port is known only at run time.
    std::function<std::string(const LoopbackMediaServer&)> address;
    PlayerState expected;
};

TEST_F(GstMediaPlayerTest, FailuresReportTheirStateCodes) {
    const FailureCase cases[] = {
        {"missing file (404)", [](const LoopbackMediaServer& s) { return s.url("/missing.wav"); },
         PlayerState::Error},
        {"closed port",
         [](const LoopbackMediaServer&) { return LoopbackMediaServer::closedPortUrl("/tone-2.wav"); },
         PlayerState::ConnectionError},
        {"not media", [](const LoopbackMediaServer& s) { return s.url("/garbage.wav"); }, PlayerState::Error},
        {"not an address", [](const LoopbackMediaServer&) { return std::string("no address"); },
         PlayerState::Error},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        // One player and one listener serve all the cases. Without clearing, states[0] would still
        // be the previous case's report and the wait below would end at once.
        listener.clear();
        player.setDataSource(failure.address(server));
        ASSERT_TRUE(pollUntil([&] { return heardCount(1); }));
        EXPECT_EQ(listener.states[0], failure.expected);
        EXPECT_FALSE(player.isPlaying());
        EXPECT_EQ(player.positionSeconds(), 0);
    }
}

TEST_F(GstMediaPlayerTest, SeekLandsNearTargetAndReportsPlayingAgain) {
    player.setDataSource(server.url("/tone-8.wav"));
    ASSERT_TRUE(pollUntil([&] { return heardCount(1); }));

    player.seekTo(5);
    ASSERT_TRUE(pollUntil([&] { return heardCount(2); }));
    EXPECT_EQ(listener.states[1], PlayerState::Playing);
    EXPECT_EQ(listener.durations[1], 8);
    // One second of tolerance covers the rounding to whole seconds and the playback that goes on
    // after the seek.
    EXPECT_NEAR(player.positionSeconds(), 5, 1);
}

TEST_F(GstMediaPlayerTest, PauseHoldsThePositionAndStartResumes) {
    player.setDataSource(server.url("/tone-4.wav"));
    ASSERT_TRUE(pollUntil([&] { return heardCount(1); }));
    ASSERT_TRUE(pollUntil([&] { return player.positionSeconds() >= 1; }));

    player.pause();
    int pausedAt = player.positionSeconds();
    // Longer than one second, so a position that was still running would show a change.
    pollFor(std::chrono::milliseconds(1500));
    EXPECT_EQ(player.positionSeconds(), pausedAt);
    EXPECT_FALSE(player.isPlaying());

    player.start();
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(pollUntil([&] { return player.positionSeconds() > pausedAt; }));
}

TEST_F(GstMediaPlayerTest, NewSourceSilencesTheOldOne) {
    player.setDataSource(server.url("/missing.wav"));
    // Set before any polling, so the failure of the missing file has not been delivered yet and
    // must not turn up later.
    player.setDataSource(server.url("/tone-2.wav"));
    ASSERT_TRUE(pollUntil([&] { return heardCount(1); }));
    // Leaves time for a late report of the first source, yet is far shorter than the two-second
    // tone, whose own end would add a second report.
    pollFor(std::chrono::milliseconds(300));
    ASSERT_EQ(listener.states.size(), 1u);
    EXPECT_EQ(listener.states[0], PlayerState::Playing);
}

}  // namespace
