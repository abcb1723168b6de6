// A song whose stream is lost while it plays, against the demo service cutting its answers.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "DemoService.h"
#include "PlayerReports.h"
#include "desktop/media/GstMediaPlayer.h"
#include "http/FaultSwitches.h"

namespace {

using desktop::GstMediaPlayer;
using desktop::PlayerState;

// Each test begins with the song already playing and at least a second in, then makes the service
// drop the stream and follows the reported states. The player is declared last and so is destroyed
// first, while the log and the service it was given still exist.
class StreamReconnectTest : public ::testing::Test {
protected:
    // Streams at one and a half times the audio's own rate (8000 Hz, 16-bit mono), so that
    // the answer is still being sent while the song plays.
    static constexpr const char* kPace = "24000";

    void SetUp() override {
        // The pace is set before the song is asked for, so that it holds for the answer from its
        // first byte.
        ASSERT_TRUE(service.faults().apply("pace", kPace));
        player.setDataSource(service.songUrl(service.songProductCode()));
        ASSERT_TRUE(
            pollUntil([&] { return log.saw(PlayerState::Playing) && player.positionSeconds() >= 1; }));
    }

    // The leading :: is needed because this member hides the free function of the same name.
    bool pollUntil(const std::function<bool()>& done) {
        return ::pollUntil(player, done, std::chrono::seconds(20));
    }

    DemoService service;
    PlayerReports log;
    GstMediaPlayer player{log, GstMediaPlayer::AudioOutput::Null, GstMediaPlayer::VideoOutput::None, nullptr,
                          desktop::ReconnectPolicy{3, std::chrono::milliseconds(100)}};
};

TEST_F(StreamReconnectTest, ALostStreamIsReachedAgainAndGoesOnFromWhereItWas) {
    ASSERT_TRUE(service.faults().apply("drop", "stream"));
    ASSERT_TRUE(pollUntil([&] { return player.isReconnecting(); }));
    // Read while the stream is down, this is the point below which the resumed song must not fall.
    const int reached = player.positionSeconds();
    EXPECT_GE(reached, 1);
    ASSERT_TRUE(service.faults().apply("drop", ""));

    ASSERT_TRUE(pollUntil([&] { return player.isPlaying(); }));
    const std::vector<PlayerState> expected{PlayerState::Playing, PlayerState::Reconnecting,
                                            PlayerState::Playing};
    // The exact list also rules out a Stopped or a second Reconnecting in between.
    EXPECT_EQ(log.states, expected);
    EXPECT_GE(player.positionSeconds(), reached) << "the song does not start over";
    ASSERT_TRUE(pollUntil([&] { return log.states.size() == 4; }));
    EXPECT_EQ(log.states.back(), PlayerState::Stopped) << "and plays to its end";
}

TEST_F(StreamReconnectTest, AStreamThatStaysLostEndsInAConnectionErrorAfterTheTries) {
    ASSERT_TRUE(service.faults().apply("drop", "stream"));
    // The drop stays in force here, so the third state can only come once the player has given up.
    ASSERT_TRUE(pollUntil([&] { return log.states.size() == 3; }));
    const std::vector<PlayerState> expected{PlayerState::Playing, PlayerState::Reconnecting,
                                            PlayerState::ConnectionError};
    EXPECT_EQ(log.states, expected);
    EXPECT_FALSE(player.isReconnecting());
    EXPECT_FALSE(player.isPlaying());
}

}  // namespace
