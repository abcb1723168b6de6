// The singer's music videos with the desktop host's real video player instead of the recording host.
#include <gtest/gtest.h>

#include <memory>

#include "ContentViewFixture.h"
#include "desktop/services/MediaHost.h"
#include "engine/ui/TableViewCell.h"
#include "framework/widgets/MultiColumnTableView.h"
#include "support/WithDesktopHost.h"

namespace {

using SingerMVsDesktopHostTest = screentest::WithDesktopHost<ContentViewFixture>;

TEST_F(SingerMVsDesktopHostTest, TheTouchedVideoPlaysFromTheSingersListAndItsEndBringsTheListBack) {
    show(FullPlayerShared::kVideos);
    m_videos->loadData(std::to_string(singerWithVideos(3)));
    waitFor(m_videos.get());
    ASSERT_GE(m_videos->videos().size(), 2u);
    for (const NowPlayingListData& song : serviceSongs(2)) {
        session().addDataToNowPlayingList(song);
    }
    // With songs in the list and the first one current, the end of the video has to leave the
    // player ready at song 0; with an empty list it would be stopped instead.
    session().setNowPlayingSongID(0);
    startDesktopHost();
    // The player node listens to this host from now on.
    UserInfo::GetSingleton()->setMediaPlayerPreparedDoneCallback(
        player.get(), &PlayerUIInfo::mediaPlayerPreparedDone, &PlayerUIInfo::mediaCurrentTime);

    engine::TableViewCell* cell = m_videos->grid()->cellAtIndex(1);
    ASSERT_NE(cell, nullptr);
    tapNode(screentest::findMenuItem(cell));
    // One tap hands over the page's whole list of videos, not just the touched one.
    EXPECT_EQ(m_methods->media().videoList().size(), m_videos->videos().size());
    EXPECT_TRUE(m_methods->media().isVideoShowing());
    EXPECT_TRUE(UserInfo::GetSingleton()->getVideoPlaying());
    // The end comes from the host's own playback, so it is awaited over real frames. There are two
    // waits because the host hiding the video and the player's video flag being cleared are
    // separate steps, and the flag may follow some frames later.
    ASSERT_TRUE(runRealFramesUntil([&] { return !m_methods->media().isVideoShowing(); }))
        << "the video never ended";
    ASSERT_TRUE(runRealFramesUntil([&] { return !UserInfo::GetSingleton()->getVideoPlaying(); }))
        << "the player never heard the end of the video";
    tick();
    EXPECT_EQ(player->getState(), PlayerUIInfo::kReady);
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
}

}  // namespace
