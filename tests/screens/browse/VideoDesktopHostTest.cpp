// The video screen with the desktop host's real video player instead of the recording host.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "VideoScreenFixture.h"
#include "desktop/services/DesktopHostMethods.h"
#include "desktop/services/MediaHost.h"
#include "host/HostCallbacks.h"
#include "host/JNIObject.h"

namespace {

// Stands for the player node on the host's side: what the host reported, in order.
class HostReports : public engine::Ref {
public:
    void prepared(int state, int) { states.push_back(state); }
    void currentTime(int) {}
    std::vector<int> states;
};

class NoExit : public desktop::ApplicationExit {
public:
    void requestExit() override {}
};

class VideoDesktopHostTest : public VideoScreenFixture {
protected:
    void TearDown() override {
        m_methods.reset();
        HostCallbacks::getInstance().clear();
        VideoScreenFixture::TearDown();
    }

    // Frames at the pace the desktop host runs them, until `done` (the media runs in real time).
    bool runRealFramesUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            m_methods->update();
            runFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    NoExit m_noExit;
    std::unique_ptr<desktop::DesktopHostMethods> m_methods;
};

TEST_F(VideoDesktopHostTest, TouchedMusicVideoPlaysFromTheWallsListAndEndsWithVideoFinished) {
    openScreenWithWall();
    m_methods =
        std::make_unique<desktop::DesktopHostMethods>(desktop::DesktopHostMethods::Settings{}, m_noExit);
    auto reports = engine::RefPtr<HostReports>::adopt(new HostReports());
    setMediaPlayerPreparedDoneCallbackJNI(reports.get(), &HostReports::prepared, &HostReports::currentTime);

    tapNode(m_screen->tiles()[0]->getTileItem());
    EXPECT_EQ(m_methods->media().videoList().size(), m_screen->wallVideos().size());
    EXPECT_TRUE(m_methods->media().isVideoShowing());
    ASSERT_TRUE(runRealFramesUntil([&] { return !reports->states.empty() && reports->states.back() == 7; }))
        << "the video never ended; states heard: " << reports->states.size();
    EXPECT_FALSE(m_methods->media().isVideoShowing());
    for (int state : reports->states) {
        EXPECT_NE(state, 4) << "the player reported an error";
        EXPECT_NE(state, 6) << "the player could not reach the stream";
    }
}

}  // namespace
