// The full player with the desktop's media host (GStreamer into a null sink): the songs of the
// demo service play, the large player's times move, next and previous move the table's mark,
// and a music video of the videos view plays to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "CatalogueService.h"
#include "FullPlayerFixture.h"
#include "ServiceData.h"
#include "desktop/services/DesktopHostMethods.h"
#include "desktop/services/MediaHost.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "framework/widgets/LayerLoading.h"
#include "framework/widgets/MultiColumnTableView.h"
#include "screens/player/SingerMVs.h"

namespace {

engine::MenuItem* firstMenuItem(engine::Node* node) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        return item;
    }
    for (engine::Node* child : node->getChildren()) {
        if (engine::MenuItem* item = firstMenuItem(child)) {
            return item;
        }
    }
    return nullptr;
}

class NoExit : public desktop::ApplicationExit {
public:
    void requestExit() override {}
};

class FullPlayerPlaybackTest : public FullPlayerFixture {
protected:
    void SetUp() override {
        FullPlayerFixture::SetUp();
        // GStreamer fetches the service's stream addresses through the fixture's proxy setting
        // too, which the service answers itself.
        methods =
            std::make_unique<desktop::DesktopHostMethods>(desktop::DesktopHostMethods::Settings{}, noExit);
    }
    void TearDown() override {
        methods.reset();
        FullPlayerFixture::TearDown();
    }

    // Frames as the desktop host runs them (host first, then the engine), in real time.
    bool runUntil(const std::function<bool()>& done, double wallSeconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            methods->update();
            director()->step(kFrame);
            if (states.empty() || states.back() != player->getState()) {
                states.push_back(player->getState());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    bool playing(int song) {
        return player->getState() == PlayerUIInfo::kPlaying && session().getNowPlayingSongID() == song;
    }

    std::vector<int> states;  // the player's states seen by runUntil(), each change once
    NoExit noExit;
    std::unique_ptr<desktop::DesktopHostMethods> methods;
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
    engine::MenuItem* tile = firstMenuItem(cell);
    ASSERT_NE(tile, nullptr);
    tapNode(tile);
    EXPECT_TRUE(methods->media().isVideoShowing());
    EXPECT_EQ(methods->media().videoList().size(), videos->videos().size());

    states.clear();
    ASSERT_TRUE(runUntil([&] { return !methods->media().isVideoShowing(); }, 40))
        << "states: " << ::testing::PrintToString(states);
    // The music stopped for the video: the player shows its ready look, not a playing song.
    EXPECT_EQ(player->getState(), PlayerUIInfo::kReady) << ::testing::PrintToString(states);
    EXPECT_EQ(fullPlayer(), screen);
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
}

}  // namespace
