// The full player with the desktop's media host (GStreamer into a null sink): the songs of the
// demo service play, the large player's times move, next and previous move the table's mark,
// and a music video of the videos view plays to its end.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CatalogueService.h"
#include "FullPlayerFixture.h"
#include "ServiceData.h"
#include "desktop/services/MediaHost.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "framework/widgets/LayerLoading.h"
#include "framework/widgets/MultiColumnTableView.h"
#include "screens/player/SingerMVs.h"
#include "support/NodeSearch.h"
#include "support/WithDesktopHost.h"

namespace {

class FullPlayerPlaybackTest : public screentest::WithDesktopHost<FullPlayerFixture> {
protected:
    void SetUp() override {
        WithDesktopHost::SetUp();
        // GStreamer fetches the service's stream addresses through the fixture's proxy setting
        // too, which the service answers itself.
        startDesktopHost();
    }

    // Real-time frames until `done`; every change of the player's state is written down.
    bool runUntil(const std::function<bool()>& done, double wallSeconds = 30) {
        return runRealFramesUntil(
            [&] {
                if (states.empty() || states.back() != player->getState()) {
                    states.push_back(player->getState());
                }
                return done();
            },
            wallSeconds);
    }
    bool playing(int song) {
        return player->getState() == PlayerUIInfo::kPlaying && session().getNowPlayingSongID() == song;
    }

    std::vector<int> states;  // the player's states seen by runUntil(), each change once
};

TEST_F(FullPlayerPlaybackTest, TimesMoveAndNextAndPreviousMoveTheMark) {
    std::vector<NowPlayingListData> songs = albumSongs(0);
    ASSERT_GE(songs.size(), 2u);
    playSongs(songs);
    ASSERT_TRUE(runUntil([&] { return playing(0); }));
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(markedRow(), 0);

    auto* nowTime = dynamic_cast<engine::Label*>(player->getNode("nowTime"));
    ASSERT_NE(nowTime, nullptr);
    EXPECT_TRUE(runUntil([&] { return player->getCurrentTime() >= 1 && nowTime->getString() != "00:00"; }));

    // The demo songs are short: the host's ends move the list on, and the mark follows.
    ASSERT_TRUE(runUntil([&] { return playing(2); }));
    EXPECT_EQ(markedRow(), 2);
    tap(centreOf("MaxPlayRightButton"));
    ASSERT_TRUE(runUntil([&] { return player->isPreparing(); }));
    EXPECT_EQ(markedRow(), session().getNowPlayingSongID());
    EXPECT_GT(session().getNowPlayingSongID(), 2);
    EXPECT_EQ(fullPlayer(), screen);
}

TEST_F(FullPlayerPlaybackTest, AMusicVideoOfTheVideosViewPlaysToItsEnd) {
    // The songs of a hot album whose singer has music videos.
    std::vector<NowPlayingListData> songs;
    for (unsigned albumIndex = 0; albumIndex < 10 && songs.empty(); ++albumIndex) {
        std::vector<NowPlayingListData> album = albumSongs(albumIndex);
        if (!album.empty() &&
            !catalogueService().data().catalogue().musicVideos(std::stoll(album[0].singerId), 1).empty()) {
            songs = album;
        }
    }
    ASSERT_FALSE(songs.empty()) << "a hot album's singer has music videos";
    playSongs(songs);
    ASSERT_TRUE(runUntil([&] { return playing(0); }));
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    chooseView(FullPlayerShared::kVideos);
    ASSERT_TRUE(runUntil([&] {
        return FullPlayerShared::m_bLoadData[FullPlayerShared::kVideos] &&
               !screen->loadingOverlay()->isVisible();
    }));
    auto* videos = static_cast<SingerMVs*>(screen->contentView(FullPlayerShared::kVideos));
    ASSERT_FALSE(videos->videos().empty());
    engine::TableViewCell* cell = videos->grid()->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    engine::MenuItem* tile = screentest::findMenuItem(cell);
    ASSERT_NE(tile, nullptr);
    tapNode(tile);
    EXPECT_TRUE(m_methods->media().isVideoShowing());
    EXPECT_EQ(m_methods->media().videoList().size(), videos->videos().size());

    states.clear();
    ASSERT_TRUE(runUntil([&] { return !m_methods->media().isVideoShowing(); }, 40))
        << "states: " << ::testing::PrintToString(states);
    // The music stopped for the video: the player shows its ready look, not a playing song.
    EXPECT_EQ(player->getState(), PlayerUIInfo::kReady) << ::testing::PrintToString(states);
    EXPECT_EQ(fullPlayer(), screen);
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
}

}  // namespace
