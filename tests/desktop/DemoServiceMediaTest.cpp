// The media player against the demo catalogue service, the peer it plays from in a real run.
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "DemoService.h"
#include "LoopbackMediaServer.h"
#include "PlayerReports.h"
#include "desktop/media/GstMediaPlayer.h"
#include "desktop/media/VideoFrameSink.h"
#include "media/ToneMaker.h"
#include "tests/support/TestPictures.h"

namespace {

using desktop::GstMediaPlayer;
using desktop::PlayerState;

// The tests of the suite share one service, so it starts only once, while each test gets its own
// player and an empty set of reports.
class DemoServiceMediaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_service = new DemoService(); }
    static void TearDownTestSuite() {
        delete s_service;
        s_service = nullptr;
    }

    bool pollUntil(const std::function<bool()>& done) {
        // The leading colons choose the free function; without them the name would find this
        // member and its one parameter.
        return ::pollUntil(player, done, std::chrono::seconds(15));
    }

    static DemoService* s_service;
    // Declared before the player, which is built with it, so that it is destroyed after the
    // player.
    PlayerReports reports;
    GstMediaPlayer player{reports, GstMediaPlayer::AudioOutput::Null, GstMediaPlayer::VideoOutput::None};
};

DemoService* DemoServiceMediaTest::s_service = nullptr;

TEST_F(DemoServiceMediaTest, SongPlaysWithItsDurationPositionAndEnd) {
    player.setDataSource(s_service->songUrl(s_service->songProductCode()));
    ASSERT_TRUE(pollUntil([&] { return !reports.states.empty(); }));
    EXPECT_EQ(reports.states[0], PlayerState::Playing);
    EXPECT_EQ(reports.durations[0], service::ToneMaker::durationSeconds(s_service->songProductCode()));

    // The shortest song lasts 3 seconds, so second 1 is passed before the end. The wait for the
    // second state comes after it because that state is the stop.
    ASSERT_TRUE(pollUntil([&] { return player.positionSeconds() >= 1; }));
    ASSERT_TRUE(pollUntil([&] { return reports.states.size() >= 2; }));
    EXPECT_EQ(reports.states[1], PlayerState::Stopped);
}

TEST_F(DemoServiceMediaTest, SeekLandsWithinASecond) {
    player.setDataSource(s_service->songUrl(s_service->songProductCode()));
    ASSERT_TRUE(pollUntil([&] { return !reports.states.empty(); }));
    // Durations of 3 to 5 seconds give targets of 1 to 3. Two seconds stay after the target, so
    // the song is still playing when the position is compared.
    int target = service::ToneMaker::durationSeconds(s_service->songProductCode()) - 2;

    player.seekTo(target);
    // A finished seek shows as a second report of Playing, which makes it safe to read the new
    // position.
    ASSERT_TRUE(pollUntil([&] { return reports.states.size() >= 2; }));
    EXPECT_EQ(reports.states[1], PlayerState::Playing);
    EXPECT_NEAR(player.positionSeconds(), target, 1);
}

TEST_F(DemoServiceMediaTest, UnplayableAddressesReportTheirStates) {
    struct Case {
        const char* name;
        std::string address;
        PlayerState expected;
    };
    // The first two addresses reach the service and fail there, which counts as Error. At the
    // third nobody listens, and that has a state of its own.
    const Case cases[] = {
        {"unknown song (404)", s_service->songUrl("NOSUCHSONG"), PlayerState::Error},
        {"no session (403)",
         s_service->baseUrl() + "/stream/audio/" + s_service->songProductCode() + ".wav?cuid=nobody",
         PlayerState::Error},
        {"closed port",
         LoopbackMediaServer::closedPortUrl("/stream/audio/" + s_service->songProductCode() + ".wav"),
         PlayerState::ConnectionError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One player serves the three cases, so old states must go before the next address is set;
        // otherwise states[0] would belong to the case before.
        reports.states.clear();
        player.setDataSource(c.address);
        ASSERT_TRUE(pollUntil([&] { return !reports.states.empty(); }));
        EXPECT_EQ(reports.states[0], c.expected);
    }
}

TEST_F(DemoServiceMediaTest, VideoFramesReachTheFrameSink) {
    desktop::VideoFrameSink frames;
    GstMediaPlayer video(reports, GstMediaPlayer::AudioOutput::Null, GstMediaPlayer::VideoOutput::Frames,
                         &frames);
    video.setDataSource(s_service->videoUrl(s_service->musicVideoCodes().at(0)));

    // At 64 wide a 4:3 picture is 48 high, which leaves bars of (96 - 48) / 2 = 24 rows. Row 2
    // lies in the upper bar and row 48 in the picture.
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 96);
    cairo_t* context = cairo_create(target);
    ASSERT_TRUE(::pollUntil(
        video, [&] { return frames.paintLatest(context, 64, 96); }, std::chrono::seconds(15)));
    ASSERT_FALSE(reports.states.empty());
    EXPECT_EQ(reports.states[0], PlayerState::Playing);
    // The picture keeps its 4:3 shape on black: bars above and below, picture in the middle.
    cairo_surface_flush(target);
    // The top byte of an RGB24 pixel is unused in cairo, so it is masked off before the
    // comparison.
    auto pixel = [&](int x, int y) { return testsupport::pixelAt(target, x, y) & 0xFFFFFF; };
    EXPECT_EQ(pixel(32, 2), 0u);
    EXPECT_NE(pixel(32, 48), 0u);
    cairo_destroy(context);
    cairo_surface_destroy(target);
    frames.clear();
    // With the frames cleared there is nothing to paint, so the answer is false even without a
    // context to draw on.
    EXPECT_FALSE(frames.paintLatest(nullptr, 64, 96));
}

}  // namespace
