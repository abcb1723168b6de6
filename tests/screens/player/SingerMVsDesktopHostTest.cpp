// The singer's music videos with the desktop host's real video player instead of the recording host.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "ContentViewFixture.h"
#include "desktop/services/DesktopHostMethods.h"
#include "desktop/services/MediaHost.h"
#include "engine/ui/TableViewCell.h"
#include "framework/widgets/MultiColumnTableView.h"
#include "host/HostCallbacks.h"

namespace {

class NoExit : public desktop::ApplicationExit {
public:
    void requestExit() override {}
};

class SingerMVsDesktopHostTest : public ContentViewFixture {
protected:
    void TearDown() override {
        m_methods.reset();
        HostCallbacks::getInstance().clear();
        ContentViewFixture::TearDown();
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

TEST_F(SingerMVsDesktopHostTest, TheTouchedVideoPlaysFromTheSingersListAndItsEndBringsTheListBack) {
    show(FullPlayerShared::kVideos);
    m_videos->loadData(std::to_string(singerWithVideos(3)));
    waitFor(m_videos.get());
    ASSERT_GE(m_videos->videos().size(), 2u);
    for (const NowPlayingListData& song : serviceSongs(2)) {
        session().addDataToNowPlayingList(song);
    }
    session().setNowPlayingSongID(0);
    m_methods =
        std::make_unique<desktop::DesktopHostMethods>(desktop::DesktopHostMethods::Settings{}, m_noExit);
    // The player node listens to this host from now on.
    UserInfo::GetSingleton()->setMediaPlayerPreparedDoneCallback(
        player.get(), &PlayerUIInfo::mediaPlayerPreparedDone, &PlayerUIInfo::mediaCurrentTime);

    engine::TableViewCell* cell = m_videos->grid()->cellAtIndex(1);
    ASSERT_NE(cell, nullptr);
    tapNode(screentest::findMenuItem(cell));
    EXPECT_EQ(m_methods->media().videoList().size(), m_videos->videos().size());
    EXPECT_TRUE(m_methods->media().isVideoShowing());
    EXPECT_TRUE(UserInfo::GetSingleton()->getVideoPlaying());
    ASSERT_TRUE(runRealFramesUntil([&] { return !m_methods->media().isVideoShowing(); }))
        << "the video never ended";
    ASSERT_TRUE(runRealFramesUntil([&] { return !UserInfo::GetSingleton()->getVideoPlaying(); }))
        << "the player never heard the end of the video";
    tick();
    EXPECT_EQ(player->getState(), PlayerUIInfo::kReady);
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
}

}  // namespace
