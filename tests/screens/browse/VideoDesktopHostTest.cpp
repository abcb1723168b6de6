// The video screen with the desktop host's real video player instead of the recording host.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "VideoScreenFixture.h"
#include "desktop/services/MediaHost.h"
#include "host/JNIObject.h"
#include "support/WithDesktopHost.h"

namespace {

// Stands for the player node on the host's side: what the host reported, in order.
class HostReports : public engine::Ref {
public:
    void prepared(int state, int) { states.push_back(state); }
    void currentTime(int) {}
    std::vector<int> states;
};

using VideoDesktopHostTest = screentest::WithDesktopHost<VideoScreenFixture>;

TEST_F(VideoDesktopHostTest, TouchedMusicVideoPlaysFromTheWallsListAndEndsWithVideoFinished) {
    openScreenWithWall();
    startDesktopHost();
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
