// The next song opened ahead of its start, on the demo service's streams.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "DemoService.h"
#include "PlayerReports.h"
#include "desktop/media/GstMediaPlayer.h"
#include "media/ToneMaker.h"

namespace {

using desktop::GstMediaPlayer;
using desktop::PlayerState;

class SongHandOverTest : public ::testing::Test {
protected:
    bool pollUntil(const std::function<bool()>& done) {
        return ::pollUntil(player, done, std::chrono::seconds(20));
    }
    // The song plays from a second before its end, with `next` announced while it plays (it
    // is about to finish as soon as it has landed there); `withdrawn`: announced, then withdrawn
    // before the seek.
    void playEndOf(const std::string& url, const std::string& next, bool withdrawn = false) {
        player.setDataSource(url);
        ASSERT_TRUE(pollUntil([&] { return reports.states.size() == 1; }));
        player.setNextDataSource(next);
        if (withdrawn) {
            player.setNextDataSource("");
        }
        player.seekTo(player.durationSeconds() - 1);
        ASSERT_TRUE(pollUntil([&] { return reports.states.size() == 2; }));
        reports.clear();
    }

    DemoService service;
    PlayerReports reports;
    GstMediaPlayer player{reports, GstMediaPlayer::AudioOutput::Null, GstMediaPlayer::VideoOutput::None};
};

TEST_F(SongHandOverTest, TheAnnouncedSongFollowsWithoutARestartAndIsPlayingWhenAskedFor) {
    const std::string next = service.songUrl(service.nextSongProductCode());
    ASSERT_NO_FATAL_FAILURE(playEndOf(service.songUrl(service.songProductCode()), next));
    ASSERT_TRUE(pollUntil([&] { return !reports.states.empty(); }));
    EXPECT_EQ(reports.states, std::vector<PlayerState>{PlayerState::Stopped}) << "the first song's end";
    EXPECT_EQ(player.uri(), next);
    EXPECT_TRUE(player.isPlaying());

    // Asked for, the song that already plays reports at once, with its own duration.
    player.setDataSource(next);
    ASSERT_EQ(reports.states.size(), 2u);
    EXPECT_EQ(reports.states[1], PlayerState::Playing);
    EXPECT_EQ(reports.durations[1], service::ToneMaker::durationSeconds(service.nextSongProductCode()));
    ASSERT_TRUE(pollUntil([&] { return player.positionSeconds() >= 1; }));
    ASSERT_TRUE(pollUntil([&] { return reports.states.size() == 3; }));
    EXPECT_EQ(reports.states[2], PlayerState::Stopped) << "and it plays to its own end";
}

TEST_F(SongHandOverTest, AWithdrawnOrDifferentNextSongStartsAfreshFromTheEnd) {
    const std::string next = service.songUrl(service.nextSongProductCode());
    struct Case {
        const char* name;
        bool withdrawn;        // the next song, announced, is withdrawn before the end
        std::string askedFor;  // at the end
    };
    const Case cases[] = {
        {"withdrawn", true, next},
        {"another song asked for", false, service.songUrl(service.songProductCode())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(playEndOf(service.songUrl(service.songProductCode()), next, c.withdrawn));
        ASSERT_TRUE(pollUntil([&] { return !reports.states.empty(); }));
        EXPECT_EQ(reports.states, std::vector<PlayerState>{PlayerState::Stopped});
        EXPECT_EQ(player.isPlaying(), !c.withdrawn) << "only an announced song goes on";

        player.setDataSource(c.askedFor);
        EXPECT_EQ(reports.states.size(), 1u) << "the source asked for is prepared first";
        ASSERT_TRUE(pollUntil([&] { return reports.states.size() == 2; }));
        EXPECT_EQ(reports.states[1], PlayerState::Playing);
        EXPECT_EQ(player.uri(), c.askedFor);
        reports.clear();
    }
}

}  // namespace
