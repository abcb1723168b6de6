// The host's media service as the core drives it: bridge calls in, entry points out, against the
// demo service's song and video streams.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "DemoService.h"
#include "desktop/services/DesktopHostMethods.h"
#include "desktop/services/MediaHost.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "host/HostCallbacks.h"
#include "host/JNIObject.h"
#include "media/ToneMaker.h"

namespace {

using desktop::DesktopHostMethods;

// Stands for the player node: what the host reported, in order.
class PlayerProbe : public engine::Ref {
public:
    // The signatures of these two methods match the callbacks registered in SetUp, which passes
    // them as member pointers.
    void prepared(int state, int value) { reports.push_back({state, value}); }
    void currentTime(int seconds) { times.push_back(seconds); }

    struct Report {
        int state;
        int value;
    };
    std::vector<Report> reports;
    std::vector<int> times;
};

class NoExit : public desktop::ApplicationExit {
public:
    // Ignores the request, so nothing a test triggers through the host methods can end the test
    // run.
    void requestExit() override {}
};

class MediaHostTest : public ::testing::Test {
protected:
    // One demo service serves the whole suite: it is created before the first test and deleted
    // after the last.
    static void SetUpTestSuite() { s_service = new DemoService(); }
    static void TearDownTestSuite() {
        delete s_service;
        s_service = nullptr;
    }
    void SetUp() override {
        probe = engine::RefPtr<PlayerProbe>(new PlayerProbe());
        probe->release();
        // Every test needs this registration, because it is how the host's reports reach the
        // probe.
        setMediaPlayerPreparedDoneCallbackJNI(probe.get(), &PlayerProbe::prepared, &PlayerProbe::currentTime);
    }
    void TearDown() override {
        // The host methods go first, while the callbacks and the probe still exist; then the
        // callbacks are cleared, before the fixture drops the probe they point to.
        methods.reset();
        HostCallbacks::getInstance().clear();
        engine::Director::getInstance()->reset();
    }

    // Frames as the desktop host runs them, in real time, until the probe has heard enough.
    bool runFramesUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            // The host's services get their turn first, then the engine runs a frame. Both are
            // needed for a report to get from the player to the probe.
            methods->update();
            engine::Director::getInstance()->step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    bool heard(size_t count) const { return probe->reports.size() >= count; }

    static DemoService* s_service;
    // Declared before methods, whose initialiser uses it.
    NoExit noExit;
    std::unique_ptr<DesktopHostMethods> methods =
        std::make_unique<DesktopHostMethods>(DesktopHostMethods::Settings{}, noExit);
    engine::RefPtr<PlayerProbe> probe;
};

DemoService* MediaHostTest::s_service = nullptr;

TEST_F(MediaHostTest, SongReportsPlayingWithDurationEverySecondAndTheEnd) {
    const std::string& code = s_service->songProductCode();
    int duration = service::ToneMaker::durationSeconds(code);
    // The first flag tells a song from a video: the song tests pass true, the video tests false.
    setMediaPlayerDataSourceJNI(s_service->songUrl(code).c_str(), true, true);

    ASSERT_TRUE(runFramesUntil([&] { return heard(1); }));
    // The host reports states as plain numbers: 1 is playing, 0 is stopped, and 7, in the video
    // tests, is a finished or closed video.
    EXPECT_EQ(probe->reports[0].state, 1);
    EXPECT_EQ(probe->reports[0].value, duration);
    ASSERT_TRUE(runFramesUntil([&] { return syncEndTimeJNI() >= 1; }));

    ASSERT_TRUE(runFramesUntil([&] { return heard(2); }));
    EXPECT_EQ(probe->reports[1].state, 0) << "stopped at the end of the song";
    // With fewer than two reports the loop below would compare nothing and pass.
    ASSERT_GE(probe->times.size(), 2u);
    for (size_t i = 1; i < probe->times.size(); ++i) {
        // Each report must be exactly one more than the last, so a repeated second fails as much
        // as a skipped one.
        EXPECT_EQ(probe->times[i], probe->times[i - 1] + 1) << "one report per new second, in seconds";
    }
}

TEST_F(MediaHostTest, SeekAndPauseGoToTheMusicPlayer) {
    const std::string& code = s_service->songProductCode();
    setMediaPlayerDataSourceJNI(s_service->songUrl(code).c_str(), true, true);
    ASSERT_TRUE(runFramesUntil([&] { return heard(1); }));

    // Two seconds before the end, which leaves room to pause before the song is over.
    int target = service::ToneMaker::durationSeconds(code) - 2;
    setSeekTimeJNI(target);
    ASSERT_TRUE(runFramesUntil([&] { return heard(2); }));
    EXPECT_EQ(probe->reports[1].state, 1) << "playing again once the seek has landed";
    EXPECT_NEAR(syncEndTimeJNI(), target, 1);

    pauseMediaPlayerJNI();
    int pausedAt = syncEndTimeJNI();
    // Used as a timer that keeps the frames running: the start time is captured once, when the
    // lambda is made, and the wait ends after 1200 ms. That is over a second, so a position that
    // still moved would change.
    runFramesUntil([start = std::chrono::steady_clock::now()] {
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1200);
    });
    EXPECT_EQ(syncEndTimeJNI(), pausedAt);
    EXPECT_EQ(probe->reports.size(), 2u) << "a paused song does not end";
}

TEST_F(MediaHostTest, VideoFromTheListPlaysAndReportsVideoFinished) {
    const std::vector<std::string>& videos = s_service->musicVideoCodes();
    ASSERT_EQ(videos.size(), 2u);
    for (const std::string& code : videos) {
        sentVideoListJNI("cover.jpg", s_service->videoUrl(code).c_str(), code.c_str(), "singer");
    }
    EXPECT_EQ(methods->media().videoList().size(), 2u);
    // Plays the second entry, so the host cannot pass by simply starting with the first.
    setMediaPlayerDataSourceJNI(s_service->videoUrl(videos[1]).c_str(), false, true);
    EXPECT_TRUE(methods->media().isVideoShowing());

    ASSERT_TRUE(runFramesUntil([&] { return heard(1); }));
    EXPECT_EQ(probe->reports[0].state, 7);
    EXPECT_FALSE(methods->media().isVideoShowing());

    // The next list replaces this one.
    sentVideoListJNI("cover.jpg", s_service->videoUrl(videos[0]).c_str(), "one", "singer");
    // One entry and not three: after a video has been played, the next one sent starts a fresh
    // list.
    EXPECT_EQ(methods->media().videoList().size(), 1u);
}

TEST_F(MediaHostTest, BackKeyClosesAShowingVideo) {
    setMediaPlayerDataSourceJNI(s_service->videoUrl(s_service->musicVideoCodes()[0]).c_str(), false, true);
    // True means the key was used up by closing the video.
    EXPECT_TRUE(methods->media().interceptBackKey());
    // The report of the closing is delivered by a frame; a step of zero length is enough.
    engine::Director::getInstance()->step(0);
    ASSERT_EQ(probe->reports.size(), 1u);
    EXPECT_EQ(probe->reports[0].state, 7);
    EXPECT_FALSE(methods->media().interceptBackKey()) << "with no video the back key goes to the screens";
}

}  // namespace
