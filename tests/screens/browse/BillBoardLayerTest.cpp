#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TableViewCell.h"
#include "framework/FHttpClient.h"
#include "framework/TaskDataCache.h"
#include "screens/browse/BillBoardLayer.h"
#include "screens/common/PlayActions.h"
#include "support/ContentLayerFixture.h"
#include "support/NodeSearch.h"
#include "support/Screenshots.h"
#include "texts/Texts.h"

namespace {

const engine::Point kToggleCentre(53, 927);
const engine::Point kPlayAllCentre(480, 830);
const engine::Point kAddAllCentre(568, 830);
const engine::Point kCompleteButtonCentre(492, 746);  // the add-to-playlist scene's "create and add"

// The charts as the main scene hosts them, between its background and its player bar.
class BillBoardLayerTest : public ContentLayerFixture<BillBoardLayer, CONTENT_BILLBOARD> {
protected:
    void SetUp() override {
        ContentLayerFixture::SetUp();
        addMainSceneBackdrop();
        buildContent();
        runFrames(1);
    }

    // Shows the charts the way the function menu does and waits for the list.
    void showCharts() {
        showScreen();
        ASSERT_TRUE(waitForList());
    }
    bool waitForList() {
        return stepUntil([&] { return !m_screen->loadingLayer()->isVisible(); });
    }

    // The product codes of the chart as the service answers it (past the client's cache).
    std::vector<std::string> serviceChart(const std::string& code) {
        TaskDataCache::ClearCache();
        Json::Value answer = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetBillingBroad(
                nullptr, handler, code, session().getChannelServiceId(), session().getChannelUserId(),
                session().getDeviceId(), "ap");
        });
        TaskDataCache::ClearCache();
        std::vector<std::string> codes;
        for (const Json::Value& song : answer["getBillingBroad"]) {
            codes.push_back(song["ProductCode"].asString());
        }
        return codes;
    }

    std::vector<std::string> shownCodes() const {
        std::vector<std::string> codes;
        for (const BillingBoardData& row : m_screen->rows()) {
            codes.push_back(row.productCode);
        }
        return codes;
    }

    void openChartPage() {
        tap(kToggleCentre);
        runFrames(20);  // the 0.25 s move
        ASSERT_TRUE(m_screen->showsChartPage());
        ASSERT_FLOAT_EQ(m_screen->chartPage()->convertToWorldSpace(engine::Point(0, 0)).x, 0);
    }

    engine::Point chartEntryCentre(int index) const {
        engine::Node* menu = m_screen->chartPage()->getChildByTag(BillBoardLayer::kChartMenuTag);
        for (engine::Node* entry : menu->getChildren()) {
            if (entry->getTag() == index) {
                const engine::Size& size = entry->getContentSize();
                return entry->convertToWorldSpace(engine::Point(size.width / 4, size.height / 2));
            }
        }
        ADD_FAILURE() << "no chart entry " << index;
        return engine::Point();
    }

    // The world centre of a row's button (0 add, 1 play), or a point off the screen when the
    // row is not shown.
    engine::Point rowButtonCentre(unsigned row, int button) const {
        engine::TableViewCell* cell = m_screen->tableView()->cellAtIndex(row);
        engine::Node* menu = cell ? cell->getChildByTag(BillBoardLayer::kRowMenu) : nullptr;
        if (!menu || menu->getChildren().size() != 2) {
            return engine::Point(-1000, -1000);
        }
        engine::Node* item = menu->getChildren()[static_cast<size_t>(button)];
        return item->getParent()->convertToWorldSpace(item->getPosition());
    }

    bool messageShows(const std::string& message) const {
        return m_screen->messageBox() && screentest::hasLabelWithText(m_screen->messageBox(), message);
    }

    // The songs of the user's playlist of that name, as the service keeps them.
    std::vector<std::string> servicePlaylist(const std::string& name) {
        for (const Playlist& list : servicePlaylists()) {
            if (list.name == name) {
                return serviceSongsOf(list.id);
            }
        }
        return {};
    }

    bool addSceneIsOpen() const { return director()->getRunningScene() != m_mainScene; }
};

TEST_F(BillBoardLayerTest, ChartCodesFindTheirIndexAndAnUnknownOneFallsBackToNewSongs) {
    struct Case {
        const char* code;
        int index;
        const char* sessionCodeAfter;
    };
    for (const Case& c :
         {Case{"east", 0, "east"}, Case{"Oricon", 6, "Oricon"}, Case{"billboard", 5, "billboard"},
          Case{"oricon", 3, "newsong"}, Case{"", 3, "newsong"}}) {
        SCOPED_TRACE(c.code);
        session().setBillBoardCode(c.code);
        EXPECT_EQ(BillBoardLayer::getIndexFromBillboardCode(c.code), c.index);
        EXPECT_EQ(session().getBillBoardCode(), c.sessionCodeAfter);
    }
}

// Each chart, chosen by touch on the chart page, shows the service's chart (its first 50
// songs) and switches back to the list.
TEST_F(BillBoardLayerTest, EachChartLoadsItsListFromTheService) {
    showCharts();
    EXPECT_EQ(session().getBillBoardCode(), "newsong");
    for (int index = 0; index < BillBoardLayer::kChartCount; ++index) {
        const std::string code = BillBoardLayer::kCharts[index].code;
        SCOPED_TRACE(code);
        std::vector<std::string> expected = serviceChart(code);
        ASSERT_GT(expected.size(), BillBoardLayer::kMaxRows);  // the demo charts hold 90 songs
        expected.resize(BillBoardLayer::kMaxRows);

        openChartPage();
        tap(chartEntryCentre(index));
        ASSERT_TRUE(m_screen->loadingLayer()->isVisible());
        ASSERT_TRUE(waitForList());
        EXPECT_EQ(shownCodes(), expected);
        EXPECT_EQ(session().getBillBoardCode(), code);
        EXPECT_EQ(m_screen->shownChart(), index);
        EXPECT_EQ(m_screen->messageBox(), nullptr);
        runFrames(20);
        EXPECT_FALSE(m_screen->showsChartPage());
        EXPECT_FLOAT_EQ(m_screen->chartList()->convertToWorldSpace(engine::Point(0, 0)).x, 0);
        engine::TableViewCell* first = m_screen->tableView()->cellAtIndex(0);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(screentest::hasLabelWithText(first, "1."));
        EXPECT_EQ(m_screen->tableView()->cellAtIndex(BillBoardLayer::kMaxRows), nullptr);
    }
}

// While a chart loads, the mask takes the touches meant for the other entries. A later choice
// made another way (a start action sets the session's chart and asks for a reload, then the
// charts are shown again) supersedes the answer on its way: only the last chart is shown, however
// late the first answer comes.
TEST_F(BillBoardLayerTest, ALaterChoiceKeepsOnlyTheLastAnswer) {
    showCharts();
    std::vector<std::string> expected = serviceChart("Oricon");
    expected.resize(BillBoardLayer::kMaxRows);
    openChartPage();
    setServiceFault("latency", "300");
    tap(chartEntryCentre(0));
    ASSERT_TRUE(m_screen->loadingLayer()->isVisible());
    tap(chartEntryCentre(1));  // under the mask
    EXPECT_EQ(session().getBillBoardCode(), "east");

    session().setBillBoardCode("Oricon");
    UserInfo::GetSingleton()->setReloadBillboard(true);
    session().showMainContent(CONTENT_ACTIVITY);
    session().showMainContent(CONTENT_BILLBOARD);
    runFrames(1);
    EXPECT_TRUE(m_screen->rows().empty());
    EXPECT_EQ(m_screen->tableView()->cellAtIndex(0), nullptr);  // no row of the old list stays
    ASSERT_TRUE(waitForList());
    EXPECT_EQ(shownCodes(), expected);
    EXPECT_EQ(m_screen->shownChart(), 6);
    // The superseded answer arrives meanwhile or later; it replaces nothing.
    ASSERT_TRUE(stepUntil([&] { return transfersDone(); }));
    runFrames(5);
    EXPECT_EQ(shownCodes(), expected);
    EXPECT_EQ(session().getBillBoardCode(), "Oricon");
    EXPECT_FALSE(UserInfo::GetSingleton()->isReloadBillboard());
}

TEST_F(BillBoardLayerTest, ARowsPlayButtonPutsTheChartAtTheHeadAndPlaysThatSong) {
    showCharts();
    ASSERT_EQ(m_screen->rows().size(), BillBoardLayer::kMaxRows);
    const unsigned row = 3;
    tap(rowButtonCentre(row, 1));
    EXPECT_EQ(nowPlayingCodes(), shownCodes());
    EXPECT_EQ(session().getNowPlayingSongID(), static_cast<int>(row));
    ASSERT_EQ(playedAddresses().size(), 1u);
    EXPECT_EQ(playedAddresses()[0].rfind(m_screen->rows()[row].href, 0), 0u)
        << playedAddresses()[0] << " does not start with " << m_screen->rows()[row].href;
}

TEST_F(BillBoardLayerTest, PlayAllPutsTheChartAtTheHeadInRankOrderAndPlaysTheFirst) {
    showCharts();
    tap(rowButtonCentre(5, 1));  // an earlier song of the chart, now in the list
    AlbumSongData other;
    other.productCode = "OTHER";
    other.href = "http://127.0.0.1:1/stream/OTHER.wav";
    PlayActions::playOne(PlayActions::entryForSong(other));  // and one that is not
    tap(kPlayAllCentre);
    const std::vector<std::string> codes = nowPlayingCodes();
    ASSERT_EQ(codes.size(), BillBoardLayer::kMaxRows + 1);
    EXPECT_EQ(std::vector<std::string>(codes.begin(), codes.begin() + BillBoardLayer::kMaxRows),
              shownCodes());
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
    ASSERT_EQ(playedAddresses().size(), 3u);
    EXPECT_EQ(playedAddresses()[2].rfind(m_screen->rows()[0].href, 0), 0u);
}

// Playing is refused when the list is empty (a failed chart), and a touch that began in the
// title bar presses no row button.
TEST_F(BillBoardLayerTest, NothingPlaysWithoutRowsOrForATouchFromTheTitleBar) {
    setServiceFault("status", "getBillingBroad:503");
    showCharts();
    closeMessage();
    tap(kPlayAllCentre);
    EXPECT_TRUE(playedAddresses().empty());

    setServiceFault("reset", "1");
    openChartPage();
    tap(chartEntryCentre(3));
    ASSERT_TRUE(waitForList());
    runFrames(20);
    const engine::Point play = rowButtonCentre(0, 1);
    press(engine::Point(play.x, 900));
    move(play);
    release(play);
    EXPECT_TRUE(playedAddresses().empty());
}

// A row dragged half under the list's top edge is clipped there: a tap on the header where its
// add button would be presses nothing, while the button still works where it shows.
TEST_F(BillBoardLayerTest, ARowClippedAtTheListsEdgeTakesNoPressWhereItIsHidden) {
    showCharts();
    engine::TableView* table = m_screen->tableView();
    table->setContentOffset(table->getContentOffset() + engine::Point(0, 50), false);
    runFrames(1);
    const engine::Point hidden = rowButtonCentre(0, 0);
    ASSERT_GT(hidden.y, 790);  // above the list's view, under the header
    tap(hidden);
    runFrames(2);
    EXPECT_FALSE(m_signInBox->isVisible());

    table->setContentOffset(table->getContentOffset() - engine::Point(0, 50), false);
    runFrames(1);
    tap(rowButtonCentre(0, 0));
    runFrames(2);
    EXPECT_TRUE(m_signInBox->isVisible());
}

TEST_F(BillBoardLayerTest, ASignedInUserAddsTheWholeChartToANewPlaylist) {
    signInAsDemoUser();
    showCharts();
    const std::string name = text(Texts::kHotAlbums) + text(Texts::kChartListSuffix);
    tap(kAddAllCentre);
    runFrames(2);
    ASSERT_TRUE(addSceneIsOpen());
    EXPECT_EQ(session().getInitPlayListName(), name);
    EXPECT_EQ(session().getAddTitle(), text(Texts::kAddChartTitle));
    AddToSongListScene* addScene = pushedAddScene();
    ASSERT_NE(addScene, nullptr);
    ASSERT_TRUE(stepUntil([&] { return !addScene->loadingLayer()->isVisible(); }));
    tap(kCompleteButtonCentre);  // the field holds the chart's name
    ASSERT_TRUE(stepUntil([&] { return !addSceneIsOpen(); }));
    EXPECT_EQ(servicePlaylist(name), shownCodes());
}

TEST_F(BillBoardLayerTest, ASignedInUserAddsOneRowsSong) {
    signInAsDemoUser();
    showCharts();
    const BillingBoardData song = m_screen->rows()[2];
    tap(rowButtonCentre(2, 0));
    runFrames(2);
    ASSERT_TRUE(addSceneIsOpen());
    EXPECT_EQ(session().getAddProductCode(), song.productCode);
    EXPECT_EQ(session().getAddMessage(), song.songName);
    EXPECT_EQ(session().getAddTitle(), text(Texts::kAddSongTitle));
    AddToSongListScene* addScene = pushedAddScene();
    ASSERT_NE(addScene, nullptr);
    ASSERT_TRUE(stepUntil([&] { return !addScene->loadingLayer()->isVisible(); }));
    tap(kCompleteButtonCentre);  // a new playlist named after the song's album
    ASSERT_TRUE(stepUntil([&] { return !addSceneIsOpen(); }));
    EXPECT_EQ(servicePlaylist(song.albumName), std::vector<std::string>{song.productCode});
}

TEST_F(BillBoardLayerTest, AGuestGetsTheSignInBoxInsteadOfThePlaylists) {
    ASSERT_TRUE(session().getAnonymous());
    showCharts();
    for (const engine::Point& at : {kAddAllCentre, rowButtonCentre(1, 0)}) {
        m_signInBox->setVisible(false);
        tap(at);
        runFrames(2);
        EXPECT_FALSE(addSceneIsOpen());
        EXPECT_TRUE(m_signInBox->isVisible());
    }
    EXPECT_TRUE(session().getAddProductCode().empty());
}

// Every way the service can fail shows the connection message over an empty list on the list
// page; once the service is back, choosing a chart loads it.
TEST_F(BillBoardLayerTest, ServiceFaultsShowTheConnectionMessageAndLeaveTheScreenUsable) {
    struct Fault {
        const char* name;
        const char* value;
    };
    showCharts();
    FHttpClient::getInstance()->setTimeoutForRead(1);
    const std::string connectionFailed = text(Texts::kConnectionFailedPopup);
    for (const Fault& fault : {Fault{"status", "getBillingBroad:503"}, Fault{"malformed", "getBillingBroad"},
                               Fault{"drop", "getBillingBroad"}, Fault{"latency", "3000"}}) {
        SCOPED_TRACE(fault.name);
        setServiceFault(fault.name, fault.value);
        openChartPage();
        tap(chartEntryCentre(1));
        ASSERT_TRUE(stepUntil([&] { return m_screen->messageBox() != nullptr; }));
        EXPECT_TRUE(messageShows(connectionFailed));
        EXPECT_TRUE(m_screen->rows().empty());
        EXPECT_EQ(m_screen->tableView()->cellAtIndex(0), nullptr);
        EXPECT_FALSE(m_screen->loadingLayer()->isVisible());
        runFrames(20);
        EXPECT_FALSE(m_screen->showsChartPage());
        setServiceFault("reset", "1");
        closeMessage();

        openChartPage();
        tap(chartEntryCentre(2));
        ASSERT_TRUE(waitForList());
        EXPECT_EQ(m_screen->rows().size(), BillBoardLayer::kMaxRows);
        EXPECT_EQ(session().getBillBoardCode(), "taiwan");
        runFrames(20);
    }
}

// The user moves to another content while the chart is on its way: nothing crashes, the answer
// shows nowhere, and coming back asks again.
TEST_F(BillBoardLayerTest, LeavingWhileTheAnswerIsOnItsWayDropsItAndComingBackAsksAgain) {
    setServiceFault("latency", "400");
    showScreen();
    ASSERT_TRUE(m_screen->loadingLayer()->isVisible());
    showOtherScreen();
    EXPECT_FALSE(m_screen->loadingLayer()->isVisible());
    ASSERT_TRUE(stepUntil([&] { return transfersDone(); }));
    runFrames(5);
    EXPECT_TRUE(m_screen->rows().empty());
    EXPECT_EQ(m_screen->messageBox(), nullptr);

    setServiceFault("reset", "1");
    showCharts();
    EXPECT_EQ(m_screen->rows().size(), BillBoardLayer::kMaxRows);
}

// The list with its covers and the chart page, rendered at the design size for review; they
// land in the build's screenshots/charts folder.
TEST_F(BillBoardLayerTest, ScreenshotsOfTheListAndTheChartPage) {
    showCharts();
    ASSERT_TRUE(stepUntil(
        [&] {
            for (unsigned row = 0; row < 6; ++row) {
                engine::TableViewCell* cell = m_screen->tableView()->cellAtIndex(row);
                auto* cover = cell
                                  ? dynamic_cast<DownloadPic*>(cell->getChildByTag(BillBoardLayer::kRowCover))
                                  : nullptr;
                if (!cover || cover->getShownFile().empty()) {
                    return false;
                }
            }
            return true;
        },
        30));
    ASSERT_TRUE(writeScreenshot(m_mainScene, "charts", "chart-list.png"));

    openChartPage();
    ASSERT_TRUE(writeScreenshot(m_mainScene, "charts", "chart-page.png"));
}

}  // namespace
