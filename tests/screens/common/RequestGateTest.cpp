/*
 * Drives real requests through a RequestGate owned by a small screen and checks which answers the
 * screen gets to read. A request opens the gate, which shows the mask and yields the handler for
 * the service call; the answer comes back to onDone, which must close the gate before it reads
 * anything. The tests inject service faults and delays, and move the cache's clock, to cover
 * failures, expired copies, superseded and abandoned requests, and a screen freed while its
 * request is under way. Faults, cache and clock are shared state, so the order in which they are
 * set and reset matters.
 */
#include <gtest/gtest.h>

#include "engine/scene/LayerColor.h"
#include "framework/FHttpClient.h"
#include "framework/TaskDataCache.h"
#include "screens/common/OfflineNotice.h"
#include "screens/common/RequestGate.h"
#include "screens/common/ScreenLayer.h"
#include "support/NodeSearch.h"
#include "support/ScreenFixture.h"

namespace {

const char* const kConnectionFailed = "請確認連線\n連線失敗";

// A screen with one kind of request (the hot albums) and a loading mask, reading what its gate admits.
class AlbumScreen : public ScreenLayer {
public:
    // Opening the gate makes the handler that is passed to the service call, so each request has
    // its own handler and a later one can replace it.
    void request(const std::string& count) {
        DataManager* session = DataManager::GetSingleton();
        ApiMusicTaskHelper::GetSingleton()->doGetHotAlbum(nullptr, m_albums.open(this, &AlbumScreen::onDone),
                                                          session->getChannelServiceId(),
                                                          session->getDeviceId(), count);
    }
    // The count goes up before the gate is asked, so failed answers are counted too and a test can
    // wait for them. A superseded or abandoned answer does not get this far.
    void onDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string&) {
        ++answers;
        // A false result means that the answer must not be read: the gate has already dealt with
        // the failure through its failure handler, and the JSON may hold nothing useful.
        if (!m_albums.close(outcome)) {
            return;
        }
        albumsRead.push_back(json["getHotAlbum"].size());
    }

    RequestGate m_albums;
    engine::LayerColor* mask = nullptr;
    int answers = 0;
    std::vector<unsigned> albumsRead;

    AlbumScreen() : ScreenLayer(true) {
        mask = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), 640, 960);
        mask->setVisible(false);
        addChild(mask);
        m_albums.setMask(mask);
        // The handler is built on the ScreenLayer base because showMessage is a member of that
        // class; a failure therefore ends up in the screen's own message box.
        m_albums.setFailureHandler(
            RequestGate::FailureHandler(static_cast<ScreenLayer*>(this), &ScreenLayer::showMessage));
    }
};

class RequestGateTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        signInAsGuest();
        // The pointer takes over the reference that new created, so the scene and this pointer are
        // the two holders. The test that frees the screen relies on this.
        m_screen = engine::RefPtr<AlbumScreen>::adopt(new AlbumScreen());
        scene()->addChild(m_screen);
    }
    // True once no transfer runs and no finished one still waits to be handed over. Tests that
    // expect no call of onDone wait on this, since they have no answer to count.
    bool transfersDone() const {
        FHttpClient* client = FHttpClient::getInstance();
        return client->getRunningRequestCount() == 0 && client->getWaitingResponseCount() == 0;
    }

    engine::RefPtr<AlbumScreen> m_screen;
};

TEST_F(RequestGateTest, AnswerIsReadAndTheMaskShowsOnlyWhileWaiting) {
    m_screen->request("6");
    EXPECT_TRUE(m_screen->mask->isVisible());
    EXPECT_TRUE(m_screen->m_albums.isWaiting());
    ASSERT_TRUE(stepUntil([&] { return m_screen->answers == 1; }));
    EXPECT_EQ(m_screen->albumsRead, (std::vector<unsigned>{6}));
    EXPECT_FALSE(m_screen->mask->isVisible());
    EXPECT_FALSE(m_screen->m_albums.isWaiting());
    EXPECT_EQ(m_screen->messageBox(), nullptr);
}

TEST_F(RequestGateTest, EveryFailureShowsTheConnectionMessageAndIsNotRead) {
    struct FailureCase {
        const char* name;
        const char* value;
    };
    const FailureCase cases[] = {
        {"status", "getHotAlbum:500"},
        {"malformed", "getHotAlbum"},
        {"drop", "getHotAlbum"},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        // Without an empty cache a copy stored earlier could be read in place of the failure under
        // test.
        TaskDataCache::ClearCache();
        // The reset lifts the fault of the round before, so each round runs with a single fault.
        setServiceFault("reset", "1");
        setServiceFault(failure.name, failure.value);
        const int answersBefore = m_screen->answers;
        m_screen->request("6");
        ASSERT_TRUE(stepUntil([&] { return m_screen->answers == answersBefore + 1; }));
        EXPECT_TRUE(m_screen->albumsRead.empty());
        EXPECT_FALSE(m_screen->mask->isVisible());
        ASSERT_NE(m_screen->messageBox(), nullptr);
        EXPECT_TRUE(screentest::hasLabelWithText(m_screen->messageBox(), kConnectionFailed));
    }
}

// The service does not answer and the cache holds an expired copy: the screen reads the copy and
// the scene shows the offline notice instead of the failure box; a whole answer of the service,
// even a failed one, is never replaced by the copy; the next fresh answer takes the notice away.
TEST_F(RequestGateTest, ExpiredCopyIsReadWithTheOfflineNoticeWhenTheServiceDoesNotAnswer) {
    m_screen->request("6");
    ASSERT_TRUE(stepUntil([&] { return m_screen->answers == 1; }));
    // The copy was stored under the real time; moving the clock on by 365 days afterwards makes it
    // expired. The value is captured once, so time stands still for the rest of the test.
    const std::time_t later = TaskDataCache::Now() + 365 * 24 * 3600;
    TaskDataCache::SetClock([later] { return later; });
    struct OfflineCase {
        const char* fault;
        const char* value;
        bool clearCache;
        bool read;
        bool notice;
    };
    // The rows depend on their order. The notice raised by the first row is still up in the
    // second, the third takes it away and stores a new copy, and the fourth clears that copy so
    // that the same drop now ends in the failure box.
    const OfflineCase cases[] = {
        {"drop", "getHotAlbum", false, true, true},
        {"status", "getHotAlbum:500", false, false, true},  // a failure box; the notice stays
        {"reset", "1", false, true, false},                 // the service answers again
        {"drop", "getHotAlbum", true, false, false},        // no copy: fails as before
    };
    for (const OfflineCase& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + c.value);
        if (c.clearCache) {
            TaskDataCache::ClearCache();
        }
        setServiceFault("reset", "1");
        setServiceFault(c.fault, c.value);
        const int answersBefore = m_screen->answers;
        // Emptied each round so that the comparison below covers this answer alone.
        m_screen->albumsRead.clear();
        m_screen->request("6");
        ASSERT_TRUE(stepUntil([&] { return m_screen->answers == answersBefore + 1; }));
        EXPECT_EQ(m_screen->albumsRead, c.read ? std::vector<unsigned>{6} : std::vector<unsigned>{});
        EXPECT_FALSE(m_screen->mask->isVisible());
        EXPECT_EQ(m_screen->messageBox() != nullptr, !c.read);
        engine::Node* notice = OfflineNotice::shown();
        ASSERT_EQ(notice != nullptr, c.notice);
        if (notice) {
            EXPECT_TRUE(screentest::hasLabelWithText(notice, "離線"));
            EXPECT_EQ(notice->getParent(), scene());
        }
        // The box has to be closed before the next round, or a row that expects no box would find
        // the old one.
        if (m_screen->messageBox()) {
            EXPECT_TRUE(screentest::hasLabelWithText(m_screen->messageBox(), kConnectionFailed));
            engine::Node* okItem = screentest::findMenuItem(m_screen->messageBox());
            ASSERT_NE(okItem, nullptr);
            tapNode(okItem);
            ASSERT_EQ(m_screen->messageBox(), nullptr);
        }
    }
    // The clock is static and would outlast this test, so it is put back for the tests that
    // follow.
    TaskDataCache::SetClock(nullptr);
}

TEST_F(RequestGateTest, OnlyTheLatestRequestIsRead) {
    // The delay keeps the first request under way while the second one opens the gate.
    setServiceFault("latency", "100");
    m_screen->request("4");
    m_screen->request("7");  // the user chose again before the first answer came
    // Waiting for the first answer alone would end too early: both transfers must be over before
    // the count can show that the request for 4 was dropped.
    ASSERT_TRUE(stepUntil([&] { return transfersDone() && m_screen->answers >= 1; }));
    EXPECT_EQ(m_screen->answers, 1);
    EXPECT_EQ(m_screen->albumsRead, (std::vector<unsigned>{7}));
    EXPECT_FALSE(m_screen->mask->isVisible());
}

TEST_F(RequestGateTest, AbandonedAnswerIsDroppedAndTheMaskHidden) {
    setServiceFault("latency", "100");
    m_screen->request("6");
    // The mask goes at once, without waiting for the transfer, which carries on in the background.
    m_screen->m_albums.abandon();
    EXPECT_FALSE(m_screen->mask->isVisible());
    ASSERT_TRUE(stepUntil([&] { return transfersDone(); }));
    // Two more frames give a handler that was wrongly kept the chance to run and be counted.
    runFrames(2);
    EXPECT_EQ(m_screen->answers, 0);
}

TEST_F(RequestGateTest, AnswerForAScreenThatIsGoneReachesNothing) {
    setServiceFault("latency", "100");
    m_screen->request("6");
    // The scene's reference goes first and the test's own next; with either one left the screen
    // would stay alive and the test would prove nothing.
    m_screen->removeFromParentAndCleanup(true);
    m_screen = nullptr;  // the last reference: the screen and its gate are freed
    ASSERT_TRUE(stepUntil([&] { return transfersDone(); }));
    runFrames(2);  // the sanitizer would report a call into the freed screen
    EXPECT_FALSE(logContains("request failed"));
}

}  // namespace
