/*
 * Checks the player's page of a singer's music videos against the test service and a host that
 * records its calls. A test usually loads a singer, waits for the answer and compares the page's
 * videos, grid cells and empty text with the service's catalogue. Taps on tiles are judged by the
 * calls the host recorded and by the events and states that reach the player. The load flag, the
 * touch permission, the playing list and the HTTP client's timeout are shared state outside the
 * page, so tests set them just before the step they check and put some of them back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentViewFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/TableViewCell.h"
#include "framework/FHttpClient.h"
#include "framework/widgets/MultiColumnTableView.h"
#include "screens/tiles/TileStyle.h"
#include "support/PlayerEventProbe.h"
#include "support/Screenshots.h"

namespace {

const char* const kNoVideos = "暫無MV作品";

// Every node of type T in the subtree, the node included, depth first.
template <class T>
void collect(engine::Node* node, std::vector<T*>& found) {
    // The cast also matches classes derived from T. A match does not end the descent, so matches
    // nested below it are found too, after their parent.
    if (auto* match = dynamic_cast<T*>(node)) {
        found.push_back(match);
    }
    for (engine::Node* child : node->getChildren()) {
        collect(child, found);
    }
}

// Turns what the page shows, what the service holds and what the host was told into plain string
// lists, so that one comparison covers content, count and order.
class SingerMVsTest : public ContentViewFixture {
protected:
    void load(int64_t singerId) { load(std::to_string(singerId)); }
    void load(const std::string& singerId) {
        m_videos->loadData(singerId);
        // Callers can read the page as soon as this returns. A test that needs an answer still on
        // its way has to call loadData itself.
        waitFor(m_videos.get());
    }
    std::vector<std::string> shownCodes() const {
        std::vector<std::string> codes;
        for (const VideoData& video : m_videos->videos()) {
            codes.push_back(video.productCode);
        }
        return codes;
    }
    std::vector<std::string> serviceCodes(int64_t singerId) {
        std::vector<std::string> codes;
        for (const service::MusicVideoRecord& video : catalogue().musicVideos(singerId, 100)) {
            codes.push_back(video.productCode);
        }
        return codes;
    }
    // Null when the grid has no cell at the index.
    engine::MenuItem* tileOf(unsigned index) const {
        engine::TableViewCell* cell = m_videos->grid()->cellAtIndex(index);
        return cell ? screentest::findMenuItem(cell) : nullptr;
    }
    // The songs of the service's first hot album playing in the player, the first one current.
    void playSongs(size_t count) {
        // Songs are appended one by one, so without the clearing a second call would add to the
        // first call's list. The current song is 0, or -1 for an empty list.
        session().clearNowPlayingList();
        for (const NowPlayingListData& song : serviceSongs(count)) {
            session().addDataToNowPlayingList(song);
        }
        session().setNowPlayingSongID(count > 0 ? 0 : -1);
        if (count > 0) {
            // Plays the host's part: the report that a song has started is what brings the player
            // to the playing state. With no songs there is nothing to report and the state is left
            // alone.
            player->mediaPlayerPreparedDone(PlayerUIInfo::kPlaying, 180);
            tick();
            ASSERT_EQ(player->getState(), PlayerUIInfo::kPlaying);
        }
    }
    std::vector<std::string> hostCallArguments(const char* method, size_t argument) {
        std::vector<std::string> values;
        for (const auto& call : host().callsTo(method)) {
            values.push_back(call.args.at(argument).asString());
        }
        return values;
    }
};

TEST_F(SingerMVsTest, ShowsTheSingersVideosInTwoColumnsFromTheTop) {
    show(FullPlayerShared::kVideos);
    const int64_t singer = singerWithVideos(3);
    load(singer);
    const std::vector<std::string> expected = serviceCodes(singer);
    EXPECT_EQ(shownCodes(), expected);
    EXPECT_FALSE(m_videos->emptyLabel()->isVisible());
    EXPECT_TRUE(FullPlayerShared::m_bLoadData[FullPlayerShared::kVideos]);
    EXPECT_FALSE(m_overlay->isVisible());

    MultiColumnTableView* grid = m_videos->grid();
    EXPECT_EQ(grid->getViewSize(), engine::Size(360, 500));
    EXPECT_EQ(grid->getColCount(), 2u);
    // The division is done in whole numbers before the multiplication, which rounds an odd count
    // up to a full row: 3 videos give (3 + 1) / 2 = 2 rows and a height of 400, 5 give 3 rows and
    // 600.
    EXPECT_FLOAT_EQ(grid->getContentSize().height, (expected.size() + 1) / 2 * 200.0f);
    // Positions grow upwards, so the minimum offset shows the top of the list and the maximum its
    // bottom.
    EXPECT_EQ(grid->getContentOffset(), grid->minContainerOffset());
    // The grid bounces only when its rows do not fit the 500 high view: two rows (400) stay still,
    // three (600) bounce.
    EXPECT_EQ(grid->isBounceable(), grid->getContentSize().height > 500);
    // Two tiles a row, the first row at the top; each tile shows its video's name.
    engine::TableViewCell* first = grid->cellAtIndex(0);
    engine::TableViewCell* second = grid->cellAtIndex(1);
    engine::TableViewCell* third = grid->cellAtIndex(2);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->getPositionY(), second->getPositionY());
    EXPECT_LT(first->getPositionX(), second->getPositionX());
    // A cell's position is its lower edge. The second row is therefore 200 below the first, and
    // the first row's position plus 200 meets the top of the content.
    EXPECT_EQ(third->getPositionY(), first->getPositionY() - 200);
    EXPECT_FLOAT_EQ(first->getPositionY() + 200, grid->getContentSize().height);
    EXPECT_EQ(tileOf(1)->getTag(), 1);
    std::vector<engine::Label*> names;
    collect(second, names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0]->getString(), TileStyle::shortened(m_videos->videos()[1].productName, 150, 26));
}

TEST_F(SingerMVsTest, NineVideosFillFiveRowsTheLastHoldingOneTile) {
    show(FullPlayerShared::kVideos);
    // A singer with no videos, so the nine inserted here are the whole list.
    const int64_t singer = singerWithVideos(0);
    // The number is appended to a fixed "0" to form the day, so the loop must stay within one
    // digit for the dates to remain valid.
    for (int video = 1; video <= 9; ++video) {
        catalogueService()
            .data()
            .database()
            .prepare(
                "INSERT INTO music_videos (product_code, singer_id, name, released) VALUES (?1, ?2, ?3, ?4)")
            .bind(1, "VT00000" + std::to_string(video))
            .bind(2, singer)
            .bind(3, "影片" + std::to_string(video))
            .bind(4, "2020-01-0" + std::to_string(video))
            .run();
    }
    load(singer);
    ASSERT_EQ(m_videos->videos().size(), 9u);
    MultiColumnTableView* grid = m_videos->grid();
    EXPECT_FLOAT_EQ(grid->getContentSize().height, 5 * 200.0f);
    EXPECT_TRUE(grid->isBounceable());
    EXPECT_EQ(grid->getContentOffset(), grid->minContainerOffset());
    // Scrolled to the bottom, the fifth row holds the ninth tile alone at the left.
    grid->setContentOffset(grid->maxContainerOffset());
    // The fifth row begins 800 below the top, outside the 500 high view until the grid is
    // scrolled, so its cell is looked up after the scroll and a frame.
    runFrames(1);
    engine::TableViewCell* last = grid->cellAtIndex(8);
    // Index 6 is the left tile of the fourth row (6 / 2 = 3, no remainder), so an equal x puts
    // tile 8 in the left column. Tile 8's y of 0 is the bottom of the content.
    engine::TableViewCell* firstOfRow = grid->cellAtIndex(6);
    ASSERT_TRUE(last && firstOfRow);
    EXPECT_FLOAT_EQ(last->getPositionY(), 0);
    EXPECT_EQ(last->getPositionX(), firstOfRow->getPositionX());
    EXPECT_FALSE(m_videos->emptyLabel()->isVisible());
}

TEST_F(SingerMVsTest, ASingerWithoutVideosShowsTheEmptyTextAndTheGridDoesNotBounce) {
    // The first load fills the grid, so the second has to remove tiles and not merely leave an
    // empty grid empty.
    load(singerWithVideos(3));
    load(singerWithVideos(0));
    EXPECT_TRUE(m_videos->videos().empty());
    EXPECT_TRUE(m_videos->emptyLabel()->isVisible());
    EXPECT_EQ(m_videos->emptyLabel()->getString(), kNoVideos);
    EXPECT_EQ(m_videos->grid()->cellAtIndex(0), nullptr);
    EXPECT_FALSE(m_videos->grid()->isBounceable());
    EXPECT_TRUE(FullPlayerShared::m_bLoadData[FullPlayerShared::kVideos]);
}

TEST_F(SingerMVsTest, ASongWithoutASingerEmptiesTheGridAtOnceWithTheEmptyText) {
    load(singerWithVideos(3));
    ASSERT_NE(m_videos->grid()->cellAtIndex(0), nullptr);
    // The load above left the flag true; it is lowered so that the check below proves the empty id
    // raises it again.
    FullPlayerShared::m_bLoadData[FullPlayerShared::kVideos] = false;
    m_videos->loadData("");
    // There is no wait before this check: an empty id is settled inside the call itself.
    EXPECT_FALSE(m_videos->isWaiting());
    EXPECT_TRUE(m_videos->videos().empty());
    EXPECT_EQ(m_videos->grid()->cellAtIndex(0), nullptr);
    EXPECT_TRUE(m_videos->emptyLabel()->isVisible());
    EXPECT_TRUE(FullPlayerShared::m_bLoadData[FullPlayerShared::kVideos]);
    EXPECT_FALSE(m_overlay->isVisible());

    // A song without a singer that follows one whose answer is still on its way: the late answer
    // is not shown.
    setServiceFault("latency", "200");
    m_videos->loadData(std::to_string(singerWithVideos(3)));
    m_videos->loadData("");
    ASSERT_FALSE(m_videos->isWaiting());
    // The page no longer waits for anything, so waiting on it would prove nothing. The HTTP client
    // is watched instead, until no request runs and no response is left to deliver; before that
    // the late answer could still arrive after the checks.
    ASSERT_TRUE(stepUntil([] {
        FHttpClient* client = FHttpClient::getInstance();
        return client->getRunningRequestCount() == 0 && client->getWaitingResponseCount() == 0;
    }));
    runFrames(2);
    EXPECT_TRUE(m_videos->videos().empty());
    EXPECT_TRUE(m_videos->emptyLabel()->isVisible());
}

TEST_F(SingerMVsTest, ATileHandsTheHostEveryVideoStartsTheTouchedOneAndTellsThePlayer) {
    show(FullPlayerShared::kVideos);
    const int64_t singer = singerWithVideos(3);
    load(singer);
    auto probe = engine::RefPtr<PlayerEventProbe>::adopt(new PlayerEventProbe());
    // The probe takes the player's place as receiver of the events. It belongs to this test, so
    // the player is put back as the receiver before the test ends.
    session().setPlayerEventHandler(DataManager::PlayerEventHandler(probe.get(), &PlayerEventProbe::onEvent));
    struct ListCase {
        size_t songs;
        int state;
    };
    for (const ListCase& c : {ListCase{3, PlayerUIInfo::kReady}, ListCase{0, PlayerUIInfo::kStopped}}) {
        SCOPED_TRACE(std::to_string(c.songs) + " songs");
        session().clearNowPlayingList();
        for (const NowPlayingListData& song : serviceSongs(c.songs)) {
            session().addDataToNowPlayingList(song);
        }
        // Both records are emptied for each case, as the checks below count exactly one start and
        // one event per tap.
        probe->events.clear();
        host().clearCalls();
        tapNode(tileOf(1));
        std::vector<std::string> images;
        std::vector<std::string> addresses;
        for (const VideoData& video : m_videos->videos()) {
            images.push_back(video.image);
            addresses.push_back(video.href);
        }
        // The host gets one call per video, in the page's order, with the picture first and the
        // address second.
        EXPECT_EQ(hostCallArguments("sentVideoList", 0), images);
        const std::vector<std::string> sent = hostCallArguments("sentVideoList", 1);
        EXPECT_EQ(sent, addresses);
        const auto started = host().callsTo("setMediaPlayerDataSource");
        ASSERT_EQ(started.size(), 1u);
        // The started address has to contain the video's own address but may carry more. Tile 1
        // was touched, so starting the first video by default would fail here.
        EXPECT_NE(started[0].args.at(0).asString().find(m_videos->videos()[1].href), std::string::npos);
        EXPECT_FALSE(started[0].args.at(1).asBool()) << "a video, not audio";
        EXPECT_EQ(probe->events, (std::vector<PlayerEventProbe::Event>{{false, c.state, -1}}));
    }
    session().setPlayerEventHandler(
        DataManager::PlayerEventHandler(player.get(), &PlayerUIInfo::addPlayerEvent));
}

TEST_F(SingerMVsTest, TheMusicPausesForTheVideoAndIsReadyAgainWhenTheHostReportsItsEnd) {
    show(FullPlayerShared::kVideos);
    load(singerWithVideos(3));
    struct ListCase {
        size_t songs;
        int afterVideo;
    };
    for (const ListCase& c : {ListCase{3, PlayerUIInfo::kReady}, ListCase{0, PlayerUIInfo::kStopped}}) {
        SCOPED_TRACE(std::to_string(c.songs) + " songs");
        playSongs(c.songs);
        tapNode(tileOf(0));
        tick();
        EXPECT_TRUE(UserInfo::GetSingleton()->getVideoPlaying());
        // The state is already the one expected after the video, so the video flag is what tells
        // the two moments apart.
        EXPECT_EQ(player->getState(), c.songs > 0 ? PlayerUIInfo::kReady : PlayerUIInfo::kStopped)
            << "the music stops for the video";

        // The report enters where the host's own reports do, not by a call on the player, and a
        // frame and a tick pass before its effect is read.
        HostEntryPoints::nativeMediaPlayerPreparedDone(PlayerUIInfo::kVideoFinished, 0);
        runFrames(1);
        tick();
        EXPECT_FALSE(UserInfo::GetSingleton()->getVideoPlaying());
        EXPECT_EQ(player->getState(), c.afterVideo);
        EXPECT_EQ(session().getNowPlayingSongID(), c.songs > 0 ? 0 : -1) << "the same song, ready to play";
    }
}

TEST_F(SingerMVsTest, ATileDoesNothingWhileTheSongListCoversTheContent) {
    show(FullPlayerShared::kVideos);
    load(singerWithVideos(3));
    FullPlayerShared::touchPermission = false;
    host().clearCalls();
    tapNode(tileOf(0));
    EXPECT_TRUE(host().callsTo("sentVideoList").empty());
    EXPECT_TRUE(host().callsTo("setMediaPlayerDataSource").empty());
    // The same tap now works, which shows that the silence before came from the permission and not
    // from a missed tile.
    FullPlayerShared::touchPermission = true;
    tapNode(tileOf(0));
    EXPECT_EQ(host().callsTo("setMediaPlayerDataSource").size(), 1u);
}

TEST_F(SingerMVsTest, AnAnswerArrivingWhileTheIgnoreCountIsUpIsDroppedAndLowersIt) {
    const int64_t first = singerWithVideos(3);
    load(first);
    FullPlayerShared::m_bLoadData[FullPlayerShared::kVideos] = false;
    // The next answer is for a singer without videos. Had it been used, the grid would be empty,
    // the empty text visible and the load flag true, so each check below would notice.
    session().m_iIgnoreResponseCount = 1;
    load(singerWithVideos(0));
    EXPECT_EQ(session().m_iIgnoreResponseCount, 0);
    EXPECT_EQ(shownCodes(), serviceCodes(first));
    EXPECT_FALSE(m_videos->emptyLabel()->isVisible());
    EXPECT_FALSE(FullPlayerShared::m_bLoadData[FullPlayerShared::kVideos]);
}

TEST_F(SingerMVsTest, EveryFailureShowsTheConnectionBoxOnTheScreenAndEmptiesTheGrid) {
    show(FullPlayerShared::kVideos);
    const int64_t singer = singerWithVideos(3);
    // A short timeout keeps a fault that withholds the answer from stalling the test. The client
    // is shared, so the longer value is set again after the loop.
    FHttpClient::getInstance()->setTimeoutForRead(1);
    for (const Fault& fault : faultsOf("getOnlineMV")) {
        SCOPED_TRACE(std::string(fault.name) + " " + fault.value);
        // Every round begins with a good load, so an empty grid afterwards is the work of the
        // failure. It also proves that the previous round's fault is gone.
        load(singer);
        ASSERT_FALSE(m_videos->videos().empty());
        FullPlayerShared::m_bLoadData[FullPlayerShared::kVideos] = false;
        // Without this the second load of the same singer could be met from the cache and never
        // reach the fault.
        TaskDataCache::ClearCache();
        setServiceFault(fault.name, fault.value);
        load(singer);
        expectFailureBox(m_videos->popUpBox());
        EXPECT_TRUE(m_videos->videos().empty());
        EXPECT_EQ(m_videos->grid()->cellAtIndex(0), nullptr);
        // The good load hid the text and a failure leaves it hidden: a failed request does not
        // mean that the singer has no videos.
        EXPECT_FALSE(m_videos->emptyLabel()->isVisible()) << "the empty text keeps its state";
        EXPECT_FALSE(FullPlayerShared::m_bLoadData[FullPlayerShared::kVideos]);
        EXPECT_FALSE(m_overlay->isVisible());
        closeBox(m_videos->popUpBox());
        setServiceFault("reset", "1");
        TaskDataCache::ClearCache();
    }
    FHttpClient::getInstance()->setTimeoutForRead(60);
    load(singer);
    EXPECT_EQ(shownCodes(), serviceCodes(singer));
}

TEST_F(SingerMVsTest, OpacityReachesEveryTilePictureAndName) {
    show(FullPlayerShared::kVideos);
    load(singerWithVideos(3));
    m_videos->setOpacity(30);
    EXPECT_EQ(m_videos->opacityValue(), 30);
    EXPECT_EQ(m_videos->emptyLabel()->getOpacity(), 30);
    for (unsigned index = 0; index < 3; ++index) {
        engine::TableViewCell* cell = m_videos->grid()->cellAtIndex(index);
        ASSERT_NE(cell, nullptr);
        std::vector<engine::Node*> parts;
        std::vector<engine::MenuItem*> items;
        std::vector<DownloadPic*> pictures;
        std::vector<engine::Label*> labels;
        collect(cell, items);
        collect(cell, pictures);
        collect(cell, labels);
        // Exactly one of each kind per tile, so the first element checked below is the tile's only
        // one.
        ASSERT_EQ(items.size(), 1u);
        ASSERT_EQ(pictures.size(), 1u);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(items[0]->getOpacity(), 30);
        EXPECT_EQ(pictures[0]->getOpacity(), 30);
        EXPECT_EQ(labels[0]->getOpacity(), 30);
    }
}

TEST_F(SingerMVsTest, ScreenshotOfTheVideosGrid) {
    show(FullPlayerShared::kVideos);
    load(singerWithVideos(3));
    auto picturesShown = [&] {
        std::vector<DownloadPic*> pictures;
        collect(m_videos->grid(), pictures);
        for (DownloadPic* picture : pictures) {
            // Pictures arrive after the list does; one without a shown file is still on its way.
            if (picture->getShownFile().empty()) {
                return false;
            }
        }
        // A grid without pictures does not count as ready, or the wait could end before the tiles
        // exist.
        return !pictures.empty();
    };
    ASSERT_TRUE(stepUntil(picturesShown, 60));
    runFrames(2);
    ASSERT_TRUE(writeScreenshot(scene(), "player-pages", "music-videos.png"));
}

}  // namespace

namespace {

TEST_F(SingerMVsTest, ScreenshotsOfTheEmptyTextAndOfTheFailureBox) {
    show(FullPlayerShared::kVideos);
    load(singerWithVideos(0));
    ASSERT_TRUE(writeScreenshot(scene(), "player-pages", "no-music-videos.png"));
    // The fault names the one request that is to fail and the status it gets.
    setServiceFault("status", "getOnlineMV:500");
    load(singerWithVideos(3));
    // Stops here if no box came up, as the picture would otherwise be written without the thing it
    // is meant to show.
    ASSERT_NE(m_videos->popUpBox(), nullptr);
    ASSERT_TRUE(writeScreenshot(scene(), "player-pages", "failure-box.png"));
}

}  // namespace
