/*
 * Checks how promo events travel from the service's answer into the session's two lists, one for
 * events and one for recommendations. The entry tests set a reload flag on UserInfo, put the main
 * scene on the stage and step frames until the answer or its failure shows, while the last test
 * hands a written answer straight to PromoEvents::fillSessionLists. The session is the shared
 * state: the scene or the fill call writes the lists and codesOf reads them back. Flags, faults
 * and placeholder records have to be in place before enterMainScene, because the entry steps run
 * inside it.
 */
#include <gtest/gtest.h>
#include <json/reader.h>

#include <string>
#include <vector>

#include "HelloWorldFixture.h"
#include "framework/TaskDataCache.h"
#include "session/UserInfo.h"

namespace {

// The event list the main scene loads after a sign-in, split into events and recommendations.
class HelloWorldEventsTest : public HelloWorldFixture {
protected:
    // Sends the same request as the fixture's loadEventLists but leaves the session untouched, so
    // a test can work out the expected lists from the raw answer.
    Json::Value serviceEvents() {
        return call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetPromoEvent(
                nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(), "1606", "",
                "ap");
        });
    }

    // Keeps the order of the list, so comparing the result with a vector checks order and count as
    // well as the codes. An empty list gives an empty vector.
    static std::vector<std::string> codesOf(DataManager& session, bool recommendations) {
        std::vector<std::string> codes;
        const size_t count =
            recommendations ? session.getSizeofRecommendedList() : session.getSizeofPromoEventList();
        for (size_t i = 0; i < count; ++i) {
            codes.push_back(recommendations ? session.getRecommendedListByIndex(i).eventCode
                                            : session.getPromoEventListByIndex(i).eventCode);
        }
        return codes;
    }
};

// The expected lists are built from the raw answer by the rule the session should follow: hidden
// codes drop out, type "06" goes to the recommendations and other types go to the events.
TEST_F(HelloWorldEventsTest, ASignInReloadsTheEventsAndRecommendationsOnEntry) {
    const Json::Value answer = serviceEvents();
    std::vector<std::string> events;
    std::vector<std::string> recommendations;
    bool hiddenOffered = false;
    for (const Json::Value& item : answer["getPromoEvent"]) {
        const std::string code = item["EventCode"].asString();
        hiddenOffered = hiddenOffered || code == PromoEvents::kHiddenEventCode;
        if (PromoEvents::isShown(code)) {
            (item["EventType"].asString() == "06" ? recommendations : events).push_back(code);
        }
    }
    // These three guard the test data: without a hidden event on offer, or with an empty list, the
    // comparisons below would pass without proving the filter or the split.
    ASSERT_TRUE(hiddenOffered);
    ASSERT_FALSE(events.empty());
    ASSERT_FALSE(recommendations.empty());
    TaskDataCache::ClearCache();
    // What a restart would otherwise show twice.
    session().addDataToPromoEventList(PromoEventData());

    // Set before the scene enters, since the entry steps look at the flag. One frame later it is
    // down again while the mask still stands for the outstanding answer.
    UserInfo::GetSingleton()->setReloadActivityAndRecommand(true);
    enterMainScene();
    EXPECT_FALSE(UserInfo::GetSingleton()->isReloadActivityAndRecommand());
    EXPECT_TRUE(m_main->loadingMask()->isVisible());
    settle();
    // Exact equality also shows that the blank record added above is gone, so a reload replaces
    // the lists instead of appending to them.
    EXPECT_EQ(codesOf(session(), false), events);
    EXPECT_EQ(codesOf(session(), true), recommendations);
    EXPECT_FALSE(m_main->exitBox()->isVisible());
}

TEST_F(HelloWorldEventsTest, AFailedEventListOffersToLeaveAndKeepsTheLists) {
    // One blank record in each list makes both outcomes visible at the end: a cleared list would
    // count 0 and an appended one more than 1.
    session().addDataToPromoEventList(PromoEventData());
    session().addDataToRecommendedList(PromoEventData());
    setServiceFault("status", "getPromoEvent:500");
    UserInfo::GetSingleton()->setReloadActivityAndRecommand(true);
    enterMainScene();
    // The failure arrives some frames after the entry, so the test steps until the box shows
    // instead of counting frames.
    EXPECT_TRUE(stepUntil([&] { return m_main->exitBox()->isVisible(); }));
    EXPECT_TRUE(screentest::hasLabelWithText(m_main->exitBox(), text(Texts::kCheckConnection)));
    EXPECT_TRUE(screentest::hasLabelWithText(m_main->exitBox(), text(Texts::kLeave)));
    EXPECT_TRUE(screentest::hasLabelWithText(m_main->exitBox(), text(Texts::kCancel)));
    EXPECT_FALSE(m_main->loadingMask()->isVisible());
    EXPECT_EQ(session().getSizeofPromoEventList(), 1u);
    EXPECT_EQ(session().getSizeofRecommendedList(), 1u);

    // Once closed, the box asks to leave in its own words again.
    pressBack();
    EXPECT_FALSE(m_main->exitBox()->isVisible());
    // The same box serves two purposes, so this second opening proves that the connection message
    // and its leave button were replaced and not kept from the failure.
    pressBack();
    ASSERT_TRUE(m_main->exitBox()->isVisible());
    EXPECT_TRUE(screentest::hasLabelWithText(m_main->exitBox(), text(Texts::kConfirmExit)));
    EXPECT_TRUE(screentest::hasLabelWithText(m_main->exitBox(), text(Texts::kConfirm)));
}

Json::Value parsed(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// Six items go in and three come out: e1 and e3 become events, e2 a recommendation, while the
// empty code, a000000485 and the plain string are dropped without stopping the items after them.
TEST_F(HelloWorldEventsTest, EventRecordsFollowTheirContents) {
    const Json::Value answer = parsed(R"({"getPromoEvent": [
        {"EventCode": "e1", "EventType": "01", "Title": "t", "EventPrize": [{"PrizeText": "p1"}, {"PrizeText": "p2"}],
         "EventContent": [{"SongName": "s", "SingerId": 42}, {"ProductName": "v", "SingerId": "7"}]},
        {"EventCode": "e2", "EventType": "06", "EventContent": []},
        {"EventCode": "", "EventType": "01"},
        {"EventCode": "a000000485", "EventType": "06"},
        {"EventCode": "e3", "EventType": "02", "EventContent": [{"SongName": "s", "SingerId": [1]}]},
        "not an event"]})");
    PromoEvents::fillSessionLists(answer, session());
    ASSERT_EQ(codesOf(session(), false), std::vector<std::string>({"e1", "e3"}));
    ASSERT_EQ(codesOf(session(), true), std::vector<std::string>({"e2"}));
    const PromoEventData mixed = session().getPromoEventListByIndex(0);
    // One content with a ProductName is enough to make the whole event a video, although its first
    // content is a song and stays audio by itself.
    EXPECT_EQ(mixed.mediaType, "video");
    EXPECT_EQ(mixed.prizeTexts, std::vector<std::string>({"p1", "p2"}));
    ASSERT_EQ(mixed.contents.size(), 2u);
    EXPECT_EQ(mixed.contents[0].mediaType, "audio");
    // The singer id may come as a number or as text, and both end as text: 42 becomes "42" and "7"
    // stays "7".
    EXPECT_EQ(mixed.contents[0].singerId, "42");
    EXPECT_EQ(mixed.contents[1].mediaType, "video");
    EXPECT_EQ(mixed.contents[1].singerId, "7");
    EXPECT_EQ(session().getRecommendedListByIndex(0).mediaType, "audio");  // no contents
    const PromoEventData songs = session().getPromoEventListByIndex(1);
    EXPECT_EQ(songs.mediaType, "audio");
    // An id that is neither number nor text, here the array [1], becomes empty, and the event
    // itself is kept.
    EXPECT_EQ(songs.contents[0].singerId, "");
}

}  // namespace
