/*
 * Drives the introduction page against the demo service. One loadData() sends two requests: the
 * singer's albums answer fills the singer's description and the album answer the album's, and the
 * page is laid out again after each. load() starts both and waits for them, then expectLaidOut()
 * works out the expected positions from the labels' own heights, so it fits any text. The loaded
 * flag, the answer cache, the service faults, the read timeout and the session's ignore count live
 * outside the page, so the tests that change them have to put them back between rounds.
 */
#include <gtest/gtest.h>

#include <string>

#include "ContentViewFixture.h"
#include "engine/ui/Label.h"
#include "framework/FHttpClient.h"
#include "support/Screenshots.h"

namespace {

class IntroductionLayerTest : public ContentViewFixture {
protected:
    void load(const service::AlbumRecord& album) {
        load(std::to_string(album.singer.id), std::to_string(album.id), album.code);
    }
    void load(const std::string& singerId, const std::string& albumId, const std::string& albumCode) {
        m_introduction->loadData(singerId, albumId, albumCode);
        // The overlay has to be up as soon as loadData() returns, before any frame runs; after the
        // wait it would be too late to see it.
        EXPECT_TRUE(m_overlay->isVisible());
        waitFor(m_introduction.get());
    }
    static float heightOf(const engine::Label* label) {
        // The content size leaves the label's own scale out, so it is multiplied in to get the
        // height the label takes on the page.
        return label->getContentSize().height * label->getScaleY();
    }
    // The four labels hang at X 0 from the page's top down, the album's part 30 below the
    // singer's, and the scroll view matches the page from its top.
    void expectLaidOut() {
        IntroductionLayer& page = *m_introduction;
        // With headings 20 high and descriptions 100 and 60 high, the page is 20 + 100 + 20 + 60 +
        // 30 = 230. A label's position is its top edge: singer heading at 230, its description at
        // 210, album heading at 80, its description at 60, ending exactly at 0.
        const float height = heightOf(page.singerHeading()) + heightOf(page.singerDescription()) +
                             heightOf(page.albumHeading()) + heightOf(page.albumDescription()) + 30;
        EXPECT_FLOAT_EQ(page.getContentSize().height, height);
        EXPECT_EQ(page.singerHeading()->getPosition(), engine::Point(0, height));
        EXPECT_EQ(page.singerDescription()->getPosition(),
                  engine::Point(0, height - heightOf(page.singerHeading())));
        const float albumTop =
            height - heightOf(page.singerHeading()) - heightOf(page.singerDescription()) - 30;
        EXPECT_FLOAT_EQ(page.albumHeading()->getPositionY(), albumTop);
        EXPECT_FLOAT_EQ(page.albumDescription()->getPositionY(), albumTop - heightOf(page.albumHeading()));
        EXPECT_EQ(m_introductionView->getContentSize(), page.getContentSize());
        // The minimum offset is the one that shows the top of the page, so a new load starts at
        // the singer's heading.
        EXPECT_EQ(m_introductionView->getContentOffset(), m_introductionView->minContainerOffset());
        // A page bounces only when it is higher than 500, the height of the view; at exactly 500
        // it does not.
        EXPECT_EQ(m_introductionView->isBounceable(), height > 500);
        EXPECT_FALSE(m_overlay->isVisible());
    }
    service::AlbumRecord album() { return catalogue().hotAlbums(1).at(0); }
};

TEST_F(IntroductionLayerTest, ShowsTheSingersAndTheAlbumsDescriptionsUnderTheirHeadings) {
    show(FullPlayerShared::kIntroduction);
    const service::AlbumRecord shown = album();
    // Without these two checks, labels that were never filled would equal empty descriptions and
    // the test would pass for nothing.
    ASSERT_FALSE(shown.description.empty());
    ASSERT_FALSE(shown.singer.description.empty());
    load(shown);
    EXPECT_EQ(m_introduction->singerHeading()->getString(), "歌手簡介:");
    EXPECT_EQ(m_introduction->albumHeading()->getString(), "專輯簡介:");
    EXPECT_EQ(m_introduction->singerDescription()->getString(), shown.singer.description);
    EXPECT_EQ(m_introduction->albumDescription()->getString(), shown.description);
    EXPECT_TRUE(FullPlayerShared::m_bLoadData[FullPlayerShared::kIntroduction]);
    EXPECT_EQ(m_introduction->popUpBox(), nullptr);
    expectLaidOut();
}

TEST_F(IntroductionLayerTest, AnAlbumTheServiceDoesNotKnowLeavesItsDescriptionEmptyAndStillCountsAsLoaded) {
    const service::AlbumRecord shown = album();
    // Fills both descriptions first, so the empty album text after the second load shows that the
    // old one was cleared and not just never set.
    load(shown);
    load(std::to_string(shown.singer.id), "999999999", "NOALBUM");
    EXPECT_EQ(m_introduction->singerDescription()->getString(), shown.singer.description);
    EXPECT_EQ(m_introduction->albumDescription()->getString(), "");
    EXPECT_TRUE(m_introduction->albumHeading()->isVisible());
    EXPECT_TRUE(FullPlayerShared::m_bLoadData[FullPlayerShared::kIntroduction]);
    expectLaidOut();
}

TEST_F(IntroductionLayerTest, TheOverlayGoesWithTheFirstAnswerAndThePageIsLaidOutAfterEach) {
    const service::AlbumRecord shown = album();
    setServiceFault("latency", "300");  // both answers come late, one after the other
    // Calls the page directly because load() would wait for both answers, and the state between
    // the two is what is looked at here.
    m_introduction->loadData(std::to_string(shown.singer.id), std::to_string(shown.id), shown.code);
    // Ends with whichever description comes first, so the test does not depend on the order of the
    // answers.
    ASSERT_TRUE(stepUntil([&] {
        return !m_introduction->singerDescription()->getString().empty() ||
               !m_introduction->albumDescription()->getString().empty();
    }));
    EXPECT_FALSE(m_overlay->isVisible());
    expectLaidOut();
    waitFor(m_introduction.get());
    expectLaidOut();
    EXPECT_EQ(m_introduction->albumDescription()->getString(), shown.description);
}

TEST_F(IntroductionLayerTest, AFailedHalfShowsTheBoxAndLeavesThatDescriptionEmptyTheOtherHalfFills) {
    const service::AlbumRecord shown = album();
    // One second keeps the cases in which the service does not answer short. The client is shared
    // by the whole process, so the last line puts 60 back for the tests that follow.
    FHttpClient::getInstance()->setTimeoutForRead(1);
    for (const char* operation : {"getSingerAlbum", "getAlbumInfo"}) {
        const bool singerFails = std::string(operation) == "getSingerAlbum";
        for (const Fault& fault : faultsOf(operation)) {
            if (std::string(fault.name) == "latency") {
                continue;  // slows both halves; below
            }
            SCOPED_TRACE(std::string(fault.name) + " " + fault.value);
            // The recovery load at the end of each round raises the flag, so it is lowered by
            // hand; otherwise the check below could read the previous round's value.
            FullPlayerShared::m_bLoadData[FullPlayerShared::kIntroduction] = false;
            // An answer kept from an earlier load could serve the request without reaching the
            // service, and the fault would never be met.
            TaskDataCache::ClearCache();
            // Clears the previous fault before setting the next, so each round has exactly one at
            // work.
            setServiceFault("reset", "1");
            setServiceFault(fault.name, fault.value);
            load(shown);
            expectFailureBox(m_introduction->popUpBox());
            EXPECT_EQ(m_introduction->singerDescription()->getString(),
                      singerFails ? "" : shown.singer.description);
            EXPECT_EQ(m_introduction->albumDescription()->getString(), singerFails ? shown.description : "");
            // The flag follows the album's answer alone: it is up when just the singer's half
            // fails and stays down when the album's half does.
            EXPECT_EQ(FullPlayerShared::m_bLoadData[FullPlayerShared::kIntroduction], singerFails);
            expectLaidOut();
            closeBox(m_introduction->popUpBox());

            setServiceFault("reset", "1");
            TaskDataCache::ClearCache();
            // The same album again without the fault: the half that failed must fill, and the
            // cleared cache makes the page ask the service for it.
            load(shown);
            EXPECT_EQ(m_introduction->singerDescription()->getString(), shown.singer.description);
            EXPECT_EQ(m_introduction->albumDescription()->getString(), shown.description);
        }
    }
    // Both halves time out: one box, both descriptions empty.
    FullPlayerShared::m_bLoadData[FullPlayerShared::kIntroduction] = false;
    TaskDataCache::ClearCache();
    setServiceFault("reset", "1");
    // 2500 milliseconds is well past the one-second read timeout, so both requests run out of
    // time.
    setServiceFault("latency", "2500");
    load(shown);
    expectFailureBox(m_introduction->popUpBox());
    // popUpBox() gives just the box the page holds now. Counting the screen's visible boxes is
    // what would reveal an earlier one left standing behind it.
    size_t boxes = 0;
    for (engine::Node* child : m_screen->getChildren()) {
        auto* box = dynamic_cast<CustomPopUpBox*>(child);
        boxes += box && box->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(boxes, 1u) << "the second failure replaces the first box";
    EXPECT_EQ(m_introduction->singerDescription()->getString(), "");
    EXPECT_EQ(m_introduction->albumDescription()->getString(), "");
    EXPECT_FALSE(FullPlayerShared::m_bLoadData[FullPlayerShared::kIntroduction]);
    closeBox(m_introduction->popUpBox());
    FHttpClient::getInstance()->setTimeoutForRead(60);
}

TEST_F(IntroductionLayerTest, WhileTheIgnoreCountIsUpBothAnswersDropInEitherOrderAndTheCountDropsByOne) {
    const service::AlbumRecord first = album();
    const service::AlbumRecord other = catalogue().hotAlbums(2).at(1);
    // The two albums must differ in both texts, or an answer shown by mistake could not be told
    // from one that was dropped.
    ASSERT_NE(other.singer.description, first.singer.description);
    ASSERT_NE(other.description, first.description);
    // The service's answers for the other album, handed to the page in a chosen order.
    const std::string csid = session().getChannelServiceId();
    const Json::Value singerAnswer = call([&](const ApiTaskHandler& done) {
        ApiMusicTaskHelper::GetSingleton()->doGetSingerAlbum(scene(), done, csid,
                                                             std::to_string(other.singer.id), "");
    });
    const Json::Value albumAnswer = call([&](const ApiTaskHandler& done) {
        ApiMusicTaskHelper::GetSingleton()->doGetAlbumInfo(scene(), done, csid, session().getDeviceId(),
                                                           std::to_string(other.id), other.code);
    });
    for (const bool albumFirst : {false, true}) {
        SCOPED_TRACE(albumFirst ? "the album answer first" : "the singer answer first");
        // Each round starts from the first album again, because the previous round ended with the
        // other album's own answers on the page.
        load(first);
        FullPlayerShared::m_bLoadData[FullPlayerShared::kIntroduction] = false;
        session().m_iIgnoreResponseCount = 1;
        // Starts real requests, but their answers need frames to be delivered. The answers handed
        // over below therefore always come first and in the chosen order.
        m_introduction->loadData(std::to_string(other.singer.id), std::to_string(other.id), other.code);
        m_overlay->setVisible(false);  // the back key hid it
        if (albumFirst) {
            m_introduction->onGetAlbumInfoDone(API_STATE_SUCCESS, albumAnswer, "");
            m_introduction->onGetSingerAlbumDone(API_STATE_SUCCESS, singerAnswer, "");
        } else {
            m_introduction->onGetSingerAlbumDone(API_STATE_SUCCESS, singerAnswer, "");
            m_introduction->onGetAlbumInfoDone(API_STATE_SUCCESS, albumAnswer, "");
        }
        // One load counts once although it has two answers: both are dropped, yet the count goes
        // from 1 to 0 and not below.
        EXPECT_EQ(session().m_iIgnoreResponseCount, 0);
        EXPECT_EQ(m_introduction->singerDescription()->getString(), first.singer.description);
        EXPECT_EQ(m_introduction->albumDescription()->getString(), first.description);
        EXPECT_FALSE(FullPlayerShared::m_bLoadData[FullPlayerShared::kIntroduction]);
        // The requests' own answers come after, with the count used up, and are shown.
        waitFor(m_introduction.get());
    }
    // Without the count, the next load shows the other album.
    load(other);
    EXPECT_EQ(m_introduction->singerDescription()->getString(), other.singer.description);
    EXPECT_EQ(m_introduction->albumDescription()->getString(), other.description);
}

TEST_F(IntroductionLayerTest, OpacityReachesTheFourLabels) {
    load(album());
    // The page hands the value on to its labels and keeps 0 for itself, so a fade has to be read
    // from the labels and not from the page.
    m_introduction->setOpacity(30);
    for (engine::Label* label : {m_introduction->singerHeading(), m_introduction->singerDescription(),
                                 m_introduction->albumHeading(), m_introduction->albumDescription()}) {
        EXPECT_EQ(label->getOpacity(), 30);
    }
    EXPECT_EQ(m_introduction->getOpacity(), 0) << "the page itself stays transparent";
}

TEST_F(IntroductionLayerTest, ScreenshotOfTheIntroduction) {
    show(FullPlayerShared::kIntroduction);
    load(album());
    ASSERT_TRUE(writeScreenshot(scene(), "player-pages", "introduction.png"));
}

}  // namespace
