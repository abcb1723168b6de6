/*
 * Drives the video screen from touch to host call and checks what comes out at each end: the wall
 * and message box on the screen, the session's lock and flags, and the addresses handed to the
 * recording host. One plain test feeds clip lists straight to the concert grouping; the rest share
 * a fixture that shows the screen, chooses a category and advances frames or waits for transfers
 * until a condition holds. Expected walls come from asking the service the same question directly,
 * not from fixed lists. Recorded host calls accumulate, so tests clear them just before the touch
 * they measure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VideoScreenFixture.h"
#include "screens/tiles/TileStyle.h"
#include "support/NodeSearch.h"

namespace {

// Reduces videos to their product codes so whole lists can be compared at once. Order and
// duplicates are kept, so a wall in the wrong order fails as surely as one with a missing video.
std::vector<std::string> codesOf(const std::vector<VideoData>& videos) {
    std::vector<std::string> codes;
    for (const VideoData& video : videos) {
        codes.push_back(video.productCode);
    }
    return codes;
}

// Same reduction for the href, which is what the host's video list is compared with.
std::vector<std::string> addressesOf(const std::vector<VideoData>& videos) {
    std::vector<std::string> addresses;
    for (const VideoData& video : videos) {
        addresses.push_back(video.href);
    }
    return addresses;
}

// A clip joins the concert before it only when both share a key, and the head is taken out of its
// own section list. C10001, C10002, C10003, C20001 therefore give heads C10001 and C20001, with
// sections {C10002, C10003} and {}. Equal short codes do not merge: 7, 7 makes two concerts.
TEST(VideoConcertGrouping, ConsecutiveClipsOfOneKeyFormAConcertAndHeadsStayAlignedWithSections) {
    struct GroupingCase {
        const char* name;
        std::vector<std::string> codes;
        std::vector<std::string> heads;
        // Entry i belongs to heads[i], so a concert without sections still needs an empty list
        // here to keep later entries aligned.
        std::vector<std::vector<std::string>> sections;
    };
    const GroupingCase cases[] = {
        {"two concerts",
         {"C10001", "C10002", "C10003", "C20001"},
         {"C10001", "C20001"},
         {{"C10002", "C10003"}, {}}},
        {"a short code first still starts a concert",
         {"01", "C10001", "C10002"},
         {"01", "C10001"},
         {{}, {"C10002"}}},
        {"short codes are concerts of their own", {"7", "7", "C10001"}, {"7", "7", "C10001"}, {{}, {}, {}}},
        {"an empty code is a concert too", {"", "C10001"}, {"", "C10001"}, {{}, {}}},
        {"a key seen again later starts again",
         {"C10001", "C20001", "C10002"},
         {"C10001", "C20001", "C10002"},
         {{}, {}, {}}},
        {"nothing", {}, {}, {}},
    };
    for (const GroupingCase& grouping : cases) {
        SCOPED_TRACE(grouping.name);
        std::vector<VideoData> clips;
        for (const std::string& code : grouping.codes) {
            VideoData clip;
            clip.productCode = code;
            clips.push_back(clip);
        }
        std::vector<VideoData> heads;
        std::vector<std::vector<VideoData>> sections;
        // Both output lists are new for each case, so nothing from an earlier grouping can leak
        // into the comparison.
        VideoLayer::groupConcerts(clips, heads, sections);
        EXPECT_EQ(codesOf(heads), grouping.heads);
        // Stops the case on a mismatch, because the loop below pairs sections with concerts by
        // index.
        ASSERT_EQ(sections.size(), heads.size());
        for (size_t index = 0; index < sections.size(); ++index) {
            EXPECT_EQ(codesOf(sections[index]), grouping.sections[index]) << "concert " << index;
        }
    }
}

class VideoLayerTest : public VideoScreenFixture {
protected:
    // On the concert wall, touches a concert with sections and lets it begin to open; its index,
    // or -1 when no such concert shows.
    int beginOpeningConcert() {
        // The category must be chosen first, since the search for a concert looks at the tiles
        // then on the wall.
        chooseCategory(VideoLayer::kConcerts);
        const int index = visibleConcertWithSections();
        if (index >= 0) {
            tapNode(m_screen->tiles()[index]->getTileItem());
            // Two frames start the opening animation without finishing it; the tests that call
            // this depend on the concert not being open yet.
            runFrames(2);
        }
        return index;
    }

    // The service's answer read directly, as the screen should have read it.
    Json::Value serviceAnswer(bool concerts) {
        // The request goes round the screen and its answer comes back through the handler that
        // call supplies, so it can serve as an independent expectation for what the screen parsed.
        return call([&](const ApiTaskHandler& handler) {
            if (concerts) {
                ApiMusicTaskHelper::GetSingleton()->doGetConcertList(
                    nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(),
                    session().getDeviceId(), "ap");
            } else {
                ApiMusicTaskHelper::GetSingleton()->doGetOnlineMV(
                    nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(),
                    session().getDeviceId(), "", "ap", "100");
            }
        });
    }
};

TEST_F(VideoLayerTest, MusicVideoWallShowsEveryVideoOfTheAnswerWithPlayIcons) {
    openScreenWithWall();
    const Json::Value answer = serviceAnswer(false);
    // An empty answer would let the list comparisons below pass without proving anything, and
    // element 0 is read later.
    ASSERT_GT(answer["getOnlineMV"].size(), 0u);
    std::vector<std::string> expected;
    for (const Json::Value& item : answer["getOnlineMV"]) {
        expected.push_back(item["ProductCode"].asString());
    }
    EXPECT_EQ(m_screen->wallType(), VideoLayer::kMusicVideoWall);
    EXPECT_EQ(codesOf(m_screen->wallVideos()), expected);
    // Fatal because the loop indexes the tiles by the length of the expected list.
    ASSERT_EQ(m_screen->tiles().size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        EXPECT_NE(m_screen->tiles()[index]->getPlayItem(), nullptr) << "tile " << index;
    }
    EXPECT_EQ(m_screen->wallVideos()[0].productName, answer["getOnlineMV"][0]["ProductName"].asString());
    EXPECT_EQ(m_screen->wallVideos()[0].singerId, answer["getOnlineMV"][0]["SingerId"].asInt());
    EXPECT_FALSE(m_mask->isVisible());
    EXPECT_EQ(m_screen->messageBox(), nullptr);
}

TEST_F(VideoLayerTest, MusicVideoTileHandsTheHostTheWallAndStartsTheTouchedVideo) {
    struct PlayCase {
        const char* name;
        bool songsQueued;
        int playerState;  // the music pauses for the video only when there is music
    };
    // The order matters: the queued song is not removed between rounds, so the case with nothing
    // queued has to run first.
    const PlayCase cases[] = {{"nothing queued", false, 0}, {"songs queued", true, 5}};
    openScreenWithWall();
    // The loop touches tile 1, not tile 0, so that starting the list's first video regardless of
    // the touch would be caught.
    ASSERT_GE(m_screen->tiles().size(), 2u);
    for (const PlayCase& play : cases) {
        SCOPED_TRACE(play.name);
        // Both records are emptied each round, so exactly one start and one player event can be
        // expected from the single tap.
        host().clearCalls();
        m_player->events.clear();
        if (play.songsQueued) {
            NowPlayingListData song;
            song.productCode = "S1";
            session().addDataToNowPlayingList(song);
        }
        tapNode(m_screen->tiles()[1]->getTileItem());
        EXPECT_EQ(videoListAddresses(), addressesOf(m_screen->wallVideos()));
        const std::vector<Started> starts = started();
        ASSERT_EQ(starts.size(), 1u);
        // The started address is matched by the product code it contains rather than compared
        // whole.
        EXPECT_NE(starts[0].address.find(m_screen->wallVideos()[1].productCode), std::string::npos)
            << starts[0].address;
        EXPECT_FALSE(starts[0].audio);
        EXPECT_EQ(m_player->events, (std::vector<PlayerEventProbe::Event>{{false, play.playerState, -1}}));
    }
    host().clearCalls();
    tapNode(m_screen->tiles()[0]->getPlayItem());  // the play icon plays too
    ASSERT_EQ(started().size(), 1u);
    EXPECT_NE(started()[0].address.find(m_screen->wallVideos()[0].productCode), std::string::npos);
}

TEST_F(VideoLayerTest, TouchBegunOutsideTheContentBandPlaysNothing) {
    openScreenWithWall();
    host().clearCalls();
    // The finger goes down at y 880 and is then moved to and lifted on the tile. The release alone
    // would look like a tap on the tile, so this shows that the place where the touch began
    // decides.
    const engine::Point tile = centreOf(m_screen->tiles()[0]->getTileItem());
    press(engine::Point(tile.x, 880));  // on the title bar
    move(tile);
    release(tile);
    runFrames(1);
    EXPECT_TRUE(started().empty());
    EXPECT_TRUE(videoListAddresses().empty());
}

TEST_F(VideoLayerTest, ConcertOpensInPlaceAndItsButtonsPlayTheHeadAndEverySection) {
    openScreenWithWall();
    chooseCategory(VideoLayer::kConcerts);
    const Json::Value answer = serviceAnswer(true);
    // The expected concerts are built by running the direct answer through the same grouping as
    // above. Filling in only the product code is enough, as the grouping needs nothing else.
    std::vector<VideoData> clips;
    for (const Json::Value& item : answer["concertList"]) {
        VideoData clip;
        clip.productCode = item["productCode"].asString();
        clips.push_back(clip);
    }
    std::vector<VideoData> heads;
    std::vector<std::vector<VideoData>> sections;
    VideoLayer::groupConcerts(clips, heads, sections);
    // With a single head, a wall that ignored the later concerts could still match.
    ASSERT_GT(heads.size(), 1u);
    EXPECT_EQ(m_screen->wallType(), VideoLayer::kConcertWall);
    EXPECT_EQ(codesOf(m_screen->wallVideos()), codesOf(heads));
    ASSERT_EQ(m_screen->concertSections().size(), heads.size());
    EXPECT_EQ(m_screen->tiles()[0]->getPlayItem(), nullptr) << "concert tiles have no play icon";

    const int index = visibleConcertWithSections();
    ASSERT_GE(index, 0);
    // The sections, the lock and the buttons checked below are read only after the concert has
    // opened completely.
    openConcert(index);
    EXPECT_EQ(m_screen->openIndex(), index);
    EXPECT_TRUE(session().getLock()) << "navigation waits until the concert is closed";
    const std::vector<VideoData>& shown = m_screen->shownSections();
    EXPECT_EQ(codesOf(shown), codesOf(m_screen->concertSections()[index]));
    EXPECT_EQ(m_screen->sectionTable()->getDataSource()->numberOfCellsInTableView(m_screen->sectionTable()),
              shown.size());
    const engine::TableViewCell* firstRow = m_screen->sectionTable()->cellAtIndex(0);
    ASSERT_NE(firstRow, nullptr);
    // Rows are numbered from 1 while cells count from 0, so cell 0 reads "1." followed by the
    // name, shortened with the same limits as the row.
    EXPECT_TRUE(
        screentest::hasLabelWithText(firstRow, "1." + TileStyle::shortened(shown[0].productName, 250, 28)));

    // The head comes first and its sections follow, so a concert with two sections gives three
    // addresses. Both buttons must hand over this same full list; they differ only in which video
    // is started.
    std::vector<std::string> concert = {m_screen->wallVideos()[index].href};
    for (const VideoData& section : shown) {
        concert.push_back(section.href);
    }
    host().clearCalls();
    tapNode(m_screen->playAllButton());
    EXPECT_EQ(videoListAddresses(), concert);
    ASSERT_EQ(started().size(), 1u);
    EXPECT_NE(started()[0].address.find(m_screen->wallVideos()[index].productCode), std::string::npos);
    EXPECT_FALSE(started()[0].audio);

    host().clearCalls();
    engine::TableViewCell* row = m_screen->sectionTable()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    engine::MenuItem* play = nullptr;
    // The row's play button is the first item of a menu among its children. The casts give null
    // for other kinds of node, so labels and pictures are passed over.
    for (engine::Node* child : row->getChildren()) {
        if (auto* menu = dynamic_cast<engine::Menu*>(child); menu && !menu->getChildren().empty()) {
            play = dynamic_cast<engine::MenuItem*>(menu->getChildren().front());
        }
    }
    ASSERT_NE(play, nullptr);
    tapNode(play);
    EXPECT_EQ(videoListAddresses(), concert);
    ASSERT_EQ(started().size(), 1u);
    EXPECT_NE(started()[0].address.find(shown[0].productCode), std::string::npos);

    // Touching the tile again closes the concert; its buttons then play nothing.
    tapNode(m_screen->tiles()[index]->getTileItem());
    // Closing is animated, so the state is polled over frames instead of being read straight after
    // the tap.
    EXPECT_TRUE(runFramesUntil([&] { return !m_screen->isConcertOpen(); })) << "the concert stays open";
    EXPECT_FALSE(session().getLock());
    host().clearCalls();
    // The handlers are called directly, not through a tap, so it is they that must refuse to play
    // once the concert is closed, whatever the touch handling would have let through.
    m_screen->OnClick(m_screen->playAllButton());
    m_screen->playSectionCallback(play);
    EXPECT_TRUE(started().empty());
    EXPECT_TRUE(videoListAddresses().empty());
}

TEST_F(VideoLayerTest, ConcertWithoutSectionsPlaysItsHeadAloneAndTheBackKeyClosesIt) {
    openScreenWithWall();
    chooseCategory(VideoLayer::kConcerts);
    // The test rests on the service's data: if the first concert gained sections, the one-address
    // list expected below would no longer hold.
    ASSERT_TRUE(m_screen->concertSections()[0].empty()) << "the service's first concert is a single clip";
    openConcert(0);
    host().clearCalls();
    tapNode(m_screen->playAllButton());
    // A concert without sections still hands over a list, holding just its head.
    EXPECT_EQ(videoListAddresses(), (std::vector<std::string>{m_screen->wallVideos()[0].href}));
    EXPECT_EQ(started().size(), 1u);

    // The back key starts the same kind of gradual close as touching the tile, and the lock is
    // checked only once that has ended.
    m_screen->keyBackClicked();
    EXPECT_TRUE(runFramesUntil([&] { return !m_screen->isConcertOpen(); })) << "the concert stays open";
    EXPECT_FALSE(session().getLock());
}

TEST_F(VideoLayerTest, EveryFailureShowsTheConnectionMessageAndTheScreenStaysUsable) {
    // Each entry names a kind of fault, its argument and the category whose request it hits. Both
    // categories appear because each sends its own request.
    const CategoryFault cases[] = {
        {"status", "getOnlineMV:500", VideoLayer::kMusicVideos},
        {"malformed", "getOnlineMV", VideoLayer::kMusicVideos},
        {"drop", "getOnlineMV", VideoLayer::kMusicVideos},
        {"latency", "2500", VideoLayer::kMusicVideos},  // past the client's one-second time-out
        {"status", "getConcertList:503", VideoLayer::kConcerts},
        {"drop", "getConcertList", VideoLayer::kConcerts},
    };
    openScreenWithWall();
    // Set after the first wall has loaded, so the short limit does not apply to that load. It
    // stays in force for the requests made after healing too.
    FHttpClient::getInstance()->setTimeoutForRead(1);
    for (const CategoryFault& failure : cases) {
        SCOPED_TRACE(std::string(failure.name) + " " + failure.value);
        failAnswers(failure.name, failure.value);
        // The first case chooses the category already on the wall, so choosing it again has to
        // send a new request rather than keep what is shown.
        chooseCategory(failure.category);
        ASSERT_NE(m_screen->messageBox(), nullptr);
        EXPECT_TRUE(screentest::hasLabelWithText(m_screen->messageBox(), kConnectionFailed));
        // A failed request leaves an empty wall; the videos from before must not remain behind the
        // message.
        EXPECT_TRUE(m_screen->wallVideos().empty());
        EXPECT_TRUE(m_screen->tiles().empty());
        EXPECT_FALSE(m_mask->isVisible());

        // Closing the box and asking again brings the wall back.
        healService();
        closeMessage();
        chooseCategory(failure.category);
        EXPECT_FALSE(m_screen->tiles().empty());
        EXPECT_EQ(m_screen->messageBox(), nullptr);
    }
}

TEST_F(VideoLayerTest, LeavingWhileTheAnswerIsOnItsWayDropsItAndTheNextVisitAsksAgain) {
    // The delay is set before the content is built so that the very first request is slow enough
    // for the screen to be left while it waits.
    setServiceFault("latency", "300");
    buildContent();
    showScreen();
    ASSERT_TRUE(m_screen->isWaiting());
    EXPECT_TRUE(m_mask->isVisible());
    showOtherScreen();
    EXPECT_FALSE(m_mask->isVisible());
    // Waiting for the transfer to end, then running a few frames, gives the late answer every
    // chance to arrive. Checked earlier, the wall would be empty anyway and prove nothing.
    ASSERT_TRUE(stepUntil([&] { return transfersDone(); }));
    runFrames(5);
    EXPECT_TRUE(m_screen->wallVideos().empty()) << "the answer reached a screen that was not shown";
    EXPECT_EQ(m_screen->messageBox(), nullptr);

    setServiceFault("reset", "1");
    // No category is chosen here: showing the screen again is enough to send the request that was
    // dropped.
    showScreen();
    ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
    EXPECT_FALSE(m_screen->wallVideos().empty());
}

TEST_F(VideoLayerTest, LeavingWhilePicturesLoadPausesTheQueueAndComingBackShowsThemAll) {
    // Slow answers keep some pictures outstanding when the screen is left right after its wall
    // appears.
    setServiceFault("latency", "50");
    openScreenWithWall();
    showOtherScreen();
    EXPECT_FALSE(session().getIsReady());
    EXPECT_EQ(session().getDownloadQueueSize(), 0u) << "the screen keeps its waiting pictures while away";
    // Downloads already running when the screen was left are allowed to finish, so the pictures
    // that appear after the return come from the ones it kept or from these.
    ASSERT_TRUE(stepUntil([&] { return DownloadPic::m_iNowDownloadPicCount == 0 && transfersDone(); }));
    showScreen();
    EXPECT_TRUE(session().getIsReady());
    ASSERT_TRUE(stepUntil([&] { return everyTilePictureShown(); }, 60));
    // Ends with no download or transfer still running when the fixture is taken down.
    ASSERT_TRUE(stepUntil([&] { return DownloadPic::m_iNowDownloadPicCount == 0 && transfersDone(); }));
}

TEST_F(VideoLayerTest, SignOutReloadsTheMusicVideosOnTheNextVisit) {
    openScreenWithWall();
    chooseCategory(VideoLayer::kConcerts);
    openConcert(0);
    // Leaving with a concert open must release the navigation lock at once, without waiting for
    // the concert to close.
    showOtherScreen();
    EXPECT_FALSE(session().getLock());
    // The flag is raised while another screen shows, so it is the next showing that has to notice
    // it, clear it and reload.
    session().setStatusChange(true);
    showScreen();
    EXPECT_FALSE(session().getStatusChange());
    EXPECT_FALSE(m_screen->isConcertOpen());
    ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
    // The concert category chosen earlier is not kept; the reload goes back to music videos.
    EXPECT_EQ(m_screen->wallType(), VideoLayer::kMusicVideoWall);
    EXPECT_FALSE(session().getLock());
}

// Leaving while a concert opens keeps its animation; coming back runs it again to the end.
TEST_F(VideoLayerTest, ConcertThatWasOpeningWhenTheScreenWasLeftOpensOnReturn) {
    openScreenWithWall();
    const int index = beginOpeningConcert();
    ASSERT_GE(index, 0);
    // Makes sure the screen is left in the middle of the animation; if the concert were already
    // open, the return would prove nothing.
    ASSERT_FALSE(m_screen->isConcertOpen());
    showOtherScreen();
    EXPECT_FALSE(session().getLock()) << "other screens navigate freely";
    showScreen();
    EXPECT_TRUE(runFramesUntil([&] { return m_screen->isConcertOpen(); })) << "the concert never opens";
    // The resumed animation must end on the touched concert with that concert's own sections, not
    // merely on some open concert.
    EXPECT_EQ(m_screen->openIndex(), index);
    EXPECT_EQ(codesOf(m_screen->shownSections()), codesOf(m_screen->concertSections()[index]));
}

// A rebuilt wall forgets the tile that was opening: its saved animation never runs again.
TEST_F(VideoLayerTest, WallRebuiltAfterSignOutDropsTheHalfOpenedConcert) {
    openScreenWithWall();
    const int index = beginOpeningConcert();
    ASSERT_GE(index, 0);
    showOtherScreen();
    session().setStatusChange(true);
    showScreen();
    ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
    // Gives a leftover animation time to run on the new wall. Checking at once would pass even if
    // one were still pending.
    runFrames(240);
    EXPECT_FALSE(m_screen->isConcertOpen());
    // With no concert open or opening, the index is -1 and the section list is empty.
    EXPECT_EQ(m_screen->openIndex(), -1);
    EXPECT_TRUE(m_screen->shownSections().empty());
    EXPECT_FALSE(session().getLock());
    // Music-video tiles of the new wall play; none opens.
    host().clearCalls();
    tapNode(m_screen->tiles()[0]->getTileItem());
    EXPECT_EQ(started().size(), 1u);
    EXPECT_FALSE(m_screen->isConcertOpen());
}

TEST_F(VideoLayerTest, TouchingAnotherConcertWhileOneIsOpenSwitchesToIt) {
    openScreenWithWall();
    chooseCategory(VideoLayer::kConcerts);
    const int first = visibleConcertWithSections();
    ASSERT_GE(first, 0);
    openConcert(first);
    int second = -1;
    // Picks the first other tile whose centre lies inside the wall's view, left of x 220 and above
    // y 200 on the axis. A centre at (150, 300) qualifies if the view contains it, while (300,
    // 300) does not.
    const engine::Rect view = m_screen->wallView()->getViewRect();
    for (size_t index = 0; index < m_screen->tiles().size() && second < 0; ++index) {
        const engine::Point centre = centreOf(m_screen->tiles()[index]->getTileItem());
        if (static_cast<int>(index) != first && view.containsPoint(centre) && centre.x > 0 &&
            centre.x < 220 && centre.y > 200) {
            second = static_cast<int>(index);
        }
    }
    ASSERT_GE(second, 0) << "no other concert beside the open one";
    tapNode(m_screen->tiles()[second]->getTileItem());
    // Read straight after the tap, before the switch has run: the screen does not count as open
    // between the two concerts.
    EXPECT_FALSE(m_screen->isConcertOpen()) << "the sections move while the concerts switch";
    ASSERT_TRUE(runFramesUntil([&] { return m_screen->isConcertOpen(); })) << "the concert never opens";
    EXPECT_EQ(m_screen->openIndex(), second);
    EXPECT_EQ(codesOf(m_screen->shownSections()), codesOf(m_screen->concertSections()[second]));
    EXPECT_TRUE(session().getLock());
    host().clearCalls();
    // Play-all must follow the switch; an index or list left from the first concert would start
    // the wrong video.
    tapNode(m_screen->playAllButton());
    ASSERT_EQ(started().size(), 1u);
    EXPECT_NE(started()[0].address.find(m_screen->wallVideos()[second].productCode), std::string::npos);
}

}  // namespace
