/*
 * Tests the path of a request through ApiBaseTaskHelper::PrepareTask: cache lookup, transfer,
 * parsing, session hook, storing, and delivery to a handler on a later tick. Requests go to a
 * loopback server, to a server that writes raw replies, or to a closed port, so both whole answers
 * and broken transfers can be produced. The fixture supplies a settable clock, which decides
 * whether a cached copy has expired, and a recorder that collects the delivered answers. Nothing
 * arrives unless the test steps the engine, so each test starts a request, steps until the
 * expected number of calls is in, and then inspects recorder and cache.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "LoopbackServer.h"
#include "NetworkTestSupport.h"
#include "framework/ApiBaseTaskHelper.h"
#include "framework/DataBaseManager.h"

namespace {

// 32 hours, far longer than the small clock moves in the cache tests, so entries stored with it
// stay valid there.
constexpr unsigned kMinutes = 1920;
constexpr std::time_t kT0 = 1700000000;

// Global so that the hook can count without a link to the fixture; SetUp sets it back to 0 for
// each test.
int g_hookCalls = 0;

// Counts the answers its hook sees; refuse() is a second hook that turns every answer into a failure.
class TestSessionStore : public DataBaseManager {
public:
    API_STATE_TOKEN_DEF onTaskDone(API_STATE_TOKEN_DEF outcome, const Json::Value&,
                                   const std::string&) override {
        ++g_hookCalls;
        // Handing the outcome back unchanged means this hook observes without influencing delivery
        // or caching.
        return outcome;
    }
    API_STATE_TOKEN_DEF refuse(API_STATE_TOKEN_DEF, const Json::Value&, const std::string&) {
        return API_STATE_HTTP_FAIL;
    }
};
// The cast turns a pointer to a member of the derived class into one of the base class. Calling it
// is valid only on an object that really is a TestSessionStore, so a test has to install one as
// s_DataBaseManager before using this hook.
const SessionStoreHook kRefusingHook = static_cast<SessionStoreHook>(&TestSessionStore::refuse);

// Where a case's request goes: a server that writes the raw `reply`, or, for an empty reply, a
// port on which nothing listens.
class RawTarget {
public:
    // The raw server lives inside this object, so a target must stay in scope until its request
    // has been answered.
    RawTarget(const std::string& reply, RawReplyServer::Ending ending, const std::string& path) {
        if (reply.empty()) {
            m_url = closedLoopbackUrl(path);
        } else {
            m_server = std::make_unique<RawReplyServer>(reply, ending);
            m_url = m_server->url(path);
        }
    }
    const std::string& url() const { return m_url; }

private:
    std::unique_ptr<RawReplyServer> m_server;
    std::string m_url;
};

class ApiBaseTaskHelperTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        g_hookCalls = 0;
        // The cache asks this clock for the time, so a test ages entries by assigning m_now and
        // does not have to wait.
        TaskDataCache::SetClock([this] { return m_now; });
    }
    void TearDown() override {
        // A test may have pointed this at a store among its own local variables; the next test has
        // to start without one.
        DataBaseManager::s_DataBaseManager = nullptr;
        NetworkFixture::TearDown();
    }

    // A GET of `url` through the framework with the usual settings of a catalogue operation,
    // answered to the recorder; `key` as the cache names it ("" for none).
    int prepareUrl(const std::string& url, const std::string& key, unsigned minutes = kMinutes,
                   bool force = false, engine::Ref* owner = nullptr, const std::string& tag = std::string(),
                   bool parseJson = true, SessionStoreHook hook = &DataBaseManager::onTaskDone) {
        return ApiBaseTaskHelper::PrepareTask(force, minutes, key, url, tag, std::string(), nullptr,
                                              parseJson, "data", owner, m_recorder->handler(), hook);
    }
    // The same for `path` on the test's server, cached under the key made from `key`.
    int prepare(const std::string& path, const std::string& key, unsigned minutes = kMinutes,
                bool force = false, engine::Ref* owner = nullptr, const std::string& tag = std::string(),
                bool parseJson = true, SessionStoreHook hook = &DataBaseManager::onTaskDone) {
        return prepareUrl(m_server.url(path), cacheKey(key), minutes, force, owner, tag, parseJson, hook);
    }
    bool waitForCalls(size_t count) {
        // Steps until at least this many calls have arrived in total. Tests that do not clear the
        // recorder therefore pass a running count, such as 1, 2 and then 3.
        return stepUntil([&] { return m_recorder->calls.size() >= count; });
    }
    // Looks in the cache's index alone; whether the body file exists is a separate question, which
    // tests ask through bodyPath().
    static bool isCached(const std::string& key) {
        return TaskDataCache::GetCacheInfo().isMember(entryName(key));
    }
    static std::string entryName(const std::string& key) { return "data/" + cacheKey(key); }
    // The index name doubles as the path of the body file relative to the writable path, which has
    // to end in a separator for this concatenation.
    std::string bodyPath(const std::string& key) const { return writablePath() + entryName(key); }

    std::time_t m_now = kT0;
    LoopbackServer m_server;
    engine::RefPtr<ApiRecorder> m_recorder = ApiRecorder::make();
};

TEST_F(ApiBaseTaskHelperTest, AnswersBecomeOutcomesAndOnlyGoodOnesAreCached) {
    struct OutcomeCase {
        const char* name;
        LoopbackServer::Answer answer;
        bool parseJson;
        API_STATE_TOKEN_DEF expectedOutcome;
        const char* expectedMsg;  // "" when the answer's own JSON is delivered
        bool rawBodyUnderResponse;
        bool expectCached;
    };
    // The cases separate success from caching: an empty object is delivered as a success but not
    // stored, while unparsed text is stored. "No error" for 404 and 500 is libcurl's text for a
    // transfer that itself went well. The 5000 open brackets check that very deep nesting ends as
    // an ordinary JSON error, and the array shows that valid JSON still has to be an object.
    const OutcomeCase cases[] = {
        {"json", {200, "{\"a\":1}", "application/json", 0}, true, API_STATE_SUCCESS, "", false, true},
        {"404",
         {404, "{\"a\":1}", "application/json", 0},
         true,
         API_STATE_HTTP_FAIL,
         "No error",
         false,
         false},
        {"500", {500, "oops", "text/plain", 0}, true, API_STATE_HTTP_FAIL, "No error", false, false},
        {"not json",
         {200, "<html>busy</html>", "text/html", 0},
         true,
         API_STATE_JSON_ERROR,
         "Response(Json) Error",
         true,
         false},
        {"nested too deep",
         {200, std::string(5000, '['), "application/json", 0},
         true,
         API_STATE_JSON_ERROR,
         "Response(Json) Error",
         true,
         false},
        {"array, not an object",
         {200, "[1, 2]", "application/json", 0},
         true,
         API_STATE_JSON_ERROR,
         "Response(Json) Error",
         true,
         false},
        {"empty object", {200, "{}", "application/json", 0}, true, API_STATE_SUCCESS, "", false, false},
        {"text, not parsed",
         {200, "plain words", "text/plain", 0},
         false,
         API_STATE_SUCCESS,
         "success",
         true,
         true},
    };
    int index = 0;
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = "/case" + std::to_string(index);
        // Incremented here, after the path was built, so that path and key of a case carry the
        // same number.
        std::string key = "key" + std::to_string(index++);
        m_server.setAnswer(path, c.answer);
        // Cleared for each case so that calls[0] below is this case's answer.
        m_recorder->calls.clear();
        ASSERT_NE(prepare(path, key, kMinutes, false, nullptr, "", c.parseJson), 0);
        ASSERT_TRUE(waitForCalls(1));
        const ApiRecorder::Call& call = m_recorder->calls[0];
        EXPECT_EQ(call.outcome, c.expectedOutcome);
        if (*c.expectedMsg) {
            EXPECT_EQ(call.json["msg"].asString(), c.expectedMsg);
        } else {
            EXPECT_FALSE(call.json.isMember("msg"));
        }
        if (c.rawBodyUnderResponse) {
            EXPECT_EQ(call.json["response"].asString(), c.answer.body);
        }
        EXPECT_EQ(isCached(key), c.expectCached);
        // Index and file have to agree: a refused answer may leave neither an entry nor a body
        // behind.
        EXPECT_EQ(std::filesystem::exists(bodyPath(key)), c.expectCached);
        if (c.expectCached) {
            EXPECT_EQ(readWholeFile(bodyPath(key)), c.answer.body);
        }
    }
    // The recorder still holds the call of the last case, so this line depends on "text, not
    // parsed" staying at the end of the table.
    EXPECT_EQ(m_recorder->calls[0].json["response"].asString(), "plain words");
}

TEST_F(ApiBaseTaskHelperTest, UnreachableServiceIsARequestFailure) {
    // Nothing is cached under this key, so there is no copy to fall back on and the failure itself
    // is delivered.
    ASSERT_NE(prepareUrl(closedLoopbackUrl("/api.do?act=x"), cacheKey("k")), 0);
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(m_recorder->calls[0].outcome, API_STATE_REQUEST_FAIL);
    EXPECT_EQ(m_recorder->calls[0].json["msg"].asString(), curl_easy_strerror(CURLE_COULDNT_CONNECT));
    EXPECT_FALSE(isCached("k"));
}

TEST_F(ApiBaseTaskHelperTest, ARequestThatCannotBeSentIsAnsweredOnceAsARequestFailure) {
    // libcurl refuses an address longer than it accepts from any caller, so the send fails.
    const std::string unsendable = m_server.url("/" + std::string(9 * 1024 * 1024, 'a'));
    // The result is 0 as for a cache hit, so a caller cannot tell the two apart by it and has to
    // wait for the handler.
    EXPECT_EQ(prepareUrl(unsendable, "", 0, true, nullptr, "tag"), 0);
    EXPECT_TRUE(m_recorder->calls.empty()) << "answered on a later tick, like every answer";
    ASSERT_TRUE(waitForCalls(1));
    // The extra ticks give a second answer for the same failure time to show up before the count
    // is checked.
    for (int tick = 0; tick < 5; ++tick) {
        NetworkFixture::tick();
    }
    ASSERT_EQ(m_recorder->calls.size(), 1u);
    EXPECT_EQ(m_recorder->calls[0].outcome, API_STATE_REQUEST_FAIL);
    EXPECT_EQ(m_recorder->calls[0].tag, "tag");
    EXPECT_EQ(m_server.receivedCount(), 0u);
}

// A transfer that fails is a request failure even after its status line arrived; only a whole
// answer with a status other than 200 is an HTTP failure.
TEST_F(ApiBaseTaskHelperTest, FailedTransfersAreRequestFailuresAndWholeAnswersKeepTheirStatus) {
    using Ending = RawReplyServer::Ending;
    // The header announces 100 bytes but only 11 follow, so the client is still waiting for the
    // rest when the connection is reset, held or closed. The status line has already said 200 by
    // then.
    const std::string cutBody = rawHttpAnswer("HTTP/1.1 200 OK", "{\"albums\":[", 100);
    struct TransferCase {
        const char* name;
        std::string reply;  // empty: nothing listens
        Ending ending;
        API_STATE_TOKEN_DEF expectedOutcome;
        CURLcode expectedError;
    };
    // One cut reply with three endings gives three different libcurl errors but the same outcome.
    // The 404 case expects CURLE_OK, because its transfer was complete and only the status was
    // bad.
    const TransferCase cases[] = {
        {"refused", "", Ending::Close, API_STATE_REQUEST_FAIL, CURLE_COULDNT_CONNECT},
        {"reset mid-body", cutBody, Ending::Reset, API_STATE_REQUEST_FAIL, CURLE_RECV_ERROR},
        {"time-out mid-body", cutBody, Ending::Hold, API_STATE_REQUEST_FAIL, CURLE_OPERATION_TIMEDOUT},
        {"closed mid-body", cutBody, Ending::Close, API_STATE_REQUEST_FAIL, CURLE_PARTIAL_FILE},
        {"redirect loop", rawRedirectToItself(), Ending::Close, API_STATE_REQUEST_FAIL,
         CURLE_TOO_MANY_REDIRECTS},
        {"404 complete", rawHttpAnswer("HTTP/1.1 404 Not Found", "{}", 2), Ending::Close, API_STATE_HTTP_FAIL,
         CURLE_OK},
        {"200 complete", rawHttpAnswer("HTTP/1.1 200 OK", "{\"a\":1}", 7), Ending::Close, API_STATE_SUCCESS,
         CURLE_OK},
    };
    // Ends the case that holds its connection open early, well before the wait for its answer
    // would run out.
    FHttpClient::getInstance()->setTimeoutForRead(1);
    for (const TransferCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RawTarget target(c.reply, c.ending, "/loop");
        m_recorder->calls.clear();
        // A key for each case, so that nothing stored for one can answer another.
        const std::string key = cacheKey(c.name);
        ASSERT_NE(prepareUrl(target.url(), key), 0);
        ASSERT_TRUE(waitForCalls(1));
        EXPECT_EQ(m_recorder->calls[0].outcome, c.expectedOutcome);
        if (c.expectedOutcome == API_STATE_SUCCESS) {
            EXPECT_EQ(m_recorder->calls[0].json["a"].asInt(), 1);
        } else {
            EXPECT_EQ(m_recorder->calls[0].json["msg"].asString(), curl_easy_strerror(c.expectedError));
        }
        EXPECT_EQ(TaskDataCache::GetCacheInfo().isMember("data/" + key),
                  c.expectedOutcome == API_STATE_SUCCESS);
    }
}

// With an expired copy in the cache: a request the network does not answer at all is served the
// copy as an offline answer; a whole answer of the network wins, whatever its status.
TEST_F(ApiBaseTaskHelperTest, ExpiredCopyServesOnlyWhenTheNetworkDoesNotAnswer) {
    using Ending = RawReplyServer::Ending;
    const std::string cutBody = rawHttpAnswer("HTTP/1.1 200 OK", "{\"albums\":[", 100);
    const std::string fresh = "{\"albums\":[\"new\"]}";
    struct OfflineCase {
        const char* name;
        std::string reply;  // empty: nothing listens
        Ending ending;
        API_STATE_TOKEN_DEF expectedOutcome;
        std::string expectedAlbum;  // the first album of the answer handed over; empty: none
    };
    const OfflineCase cases[] = {
        {"refused", "", Ending::Close, API_STATE_OFFLINE_COPY, "old"},
        {"reset mid-body", cutBody, Ending::Reset, API_STATE_OFFLINE_COPY, "old"},
        {"404 complete", rawHttpAnswer("HTTP/1.1 404 Not Found", "{}", 2), Ending::Close, API_STATE_HTTP_FAIL,
         ""},
        {"not json", rawHttpAnswer("HTTP/1.1 200 OK", "oops", 4), Ending::Close, API_STATE_JSON_ERROR, ""},
        {"200 complete", rawHttpAnswer("HTTP/1.1 200 OK", fresh, fresh.size()), Ending::Close,
         API_STATE_SUCCESS, "new"},
    };
    for (const OfflineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock goes back for each case, so that the old copy is built at kT0 and is an hour
        // old when the request is made. With the short lifetime of 1 it has expired by then,
        // although its body is still stored.
        m_now = kT0;
        const std::string key = cacheKey(c.name);
        ASSERT_TRUE(TaskDataCache::StoreResponse("data", key, "{\"albums\":[\"old\"]}", 1));
        m_now = kT0 + 3600;
        const RawTarget target(c.reply, c.ending, "/albums");
        m_recorder->calls.clear();
        ASSERT_NE(prepareUrl(target.url(), key), 0);
        ASSERT_TRUE(waitForCalls(1));
        EXPECT_EQ(m_recorder->calls[0].outcome, c.expectedOutcome);
        // Failure answers have no "albums"; jsoncpp reads the missing element as null and turns
        // null into an empty string, which matches the empty expectation.
        EXPECT_EQ(m_recorder->calls[0].json["albums"][0].asString(), c.expectedAlbum);
        // An offline answer is not stored again: the copy keeps its build time.
        const std::time_t build = TaskDataCache::GetCacheInfo()["data/" + key]["build"].asInt64();
        // Only the fresh answer replaces the copy and takes the new time. A 404 or an unreadable
        // answer leaves the old entry in place, as does serving the copy offline.
        EXPECT_EQ(build, c.expectedOutcome == API_STATE_SUCCESS ? kT0 + 3600 : kT0);
    }
}

TEST_F(ApiBaseTaskHelperTest, CacheHitArrivesOnALaterTickAndIsNotStoredAgain) {
    m_server.setAnswer("/albums", {200, "{\"albums\":[1,2]}", "application/json", 0});
    ASSERT_NE(prepare("/albums", "albums"), 0);
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_TRUE(isCached("albums"));
    EXPECT_EQ(TaskDataCache::GetCacheInfo()[entryName("albums")]["build"].asInt64(), kT0);

    // 100 seconds later the entry is well within its 1920 minutes.
    m_now = kT0 + 100;
    // 0 because the cache answers and no request is started.
    EXPECT_EQ(prepare("/albums", "albums"), 0);
    EXPECT_EQ(m_recorder->calls.size(), 1u);  // never inside PrepareTask
    tick();
    ASSERT_EQ(m_recorder->calls.size(), 2u);
    EXPECT_EQ(m_recorder->calls[1].outcome, API_STATE_SUCCESS);
    EXPECT_EQ(m_recorder->calls[1].json["albums"][1].asInt(), 2);
    // Still the one request from the first call, so the second answer came from the cache.
    EXPECT_EQ(m_server.receivedCount(), 1u);
    // An unchanged build time means that reading an entry does not extend its life.
    EXPECT_EQ(TaskDataCache::GetCacheInfo()[entryName("albums")]["build"].asInt64(), kT0);
}

TEST_F(ApiBaseTaskHelperTest, ForcedOrUncachedRequestsDropTheStoredAnswerAndAskTheNetwork) {
    ASSERT_NE(prepare("/x", "entry"), 0);
    ASSERT_TRUE(waitForCalls(1));
    ASSERT_TRUE(isCached("entry"));

    m_now = kT0 + 10;
    // The entry is only 10 seconds old and would have been a hit; the force flag alone makes the
    // request go out.
    ASSERT_NE(prepare("/x", "entry", kMinutes, true), 0);  // forced: asked again and stored anew
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(m_server.receivedCount(), 2u);
    EXPECT_EQ(TaskDataCache::GetCacheInfo()[entryName("entry")]["build"].asInt64(), kT0 + 10);

    ASSERT_NE(prepare("/x", "entry", 0), 0);  // uncached: removed and never stored
    // Checked before any tick: the old entry goes inside PrepareTask itself, not when the new
    // answer arrives.
    EXPECT_FALSE(isCached("entry"));
    EXPECT_FALSE(std::filesystem::exists(bodyPath("entry")));
    ASSERT_TRUE(waitForCalls(3));
    EXPECT_EQ(m_server.receivedCount(), 3u);
    // Checked again after the answer, since a lifetime of 0 must also keep the new one from being
    // stored.
    EXPECT_FALSE(isCached("entry"));
}

TEST_F(ApiBaseTaskHelperTest, BodyFileDeletedByHandSendsTheRequestAgain) {
    ASSERT_NE(prepare("/x", "gone"), 0);
    ASSERT_TRUE(waitForCalls(1));
    // The index still lists the entry, so the lookup succeeds and only reading the body fails.
    std::filesystem::remove(bodyPath("gone"));
    // The message about the missing file is checked below, so logging is switched on before the
    // second request.
    ApiBaseTaskHelper::s_bShowLog = true;
    EXPECT_NE(prepare("/x", "gone"), 0);
    EXPECT_TRUE(logContains("not found cache(" + entryName("gone") + ")"));
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(m_server.receivedCount(), 2u);
    EXPECT_EQ(m_recorder->calls[1].outcome, API_STATE_SUCCESS);
}

// Goes through three states of the hook: no store installed, a hook that passes the outcome on,
// and a hook that refuses. The last shows that the outcome the hook returns, not the one the
// transfer had, is delivered and decides about caching.
TEST_F(ApiBaseTaskHelperTest, SessionStoreHookDecidesOutcomeAndCaching) {
    TestSessionStore store;
    ASSERT_NE(prepare("/x", "plain"), 0);  // no session store yet: the hook is not asked
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_EQ(g_hookCalls, 0);

    DataBaseManager::s_DataBaseManager = &store;
    // The key is new, and the hook runs once for the one answer that comes from the network.
    ASSERT_NE(prepare("/x", "counted", kMinutes, true), 0);
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_TRUE(isCached("counted"));

    ASSERT_NE(prepare("/x", "refused", kMinutes, false, nullptr, "", true, kRefusingHook), 0);
    ASSERT_TRUE(waitForCalls(3));
    EXPECT_EQ(m_recorder->calls[2].outcome, API_STATE_HTTP_FAIL);
    EXPECT_FALSE(isCached("refused"));
}

TEST_F(ApiBaseTaskHelperTest, AnswerForALeftSceneIsDropped) {
    // The reference keeps the first scene's object alive to the end of the test. Its answer is
    // dropped because the scene is no longer the running one, not because the object is gone.
    engine::RefPtr<engine::Scene> first = runNewScene();
    m_server.setDefaultAnswer({200, "{\"a\":1}", "application/json", 300});
    ASSERT_NE(prepare("/x", "left", kMinutes, false, first), 0);
    ASSERT_NE(prepare("/x", "", 0, false, nullptr), 0);  // no owner: always delivered
    // Replaces the running scene while the request owned by the first is still pending.
    engine::RefPtr<engine::Scene> second = runNewScene();
    ASSERT_NE(prepare("/x", "", 0, false, second, "current"), 0);

    // Counting calls cannot show that an answer was dropped. The test therefore waits until the
    // server has answered all three requests and the client has none running and none waiting for
    // delivery; after that, no further call can come.
    ASSERT_TRUE(stepUntil([&] {
        return m_server.answeredCount() == 3 && FHttpClient::getInstance()->getRunningRequestCount() == 0 &&
               FHttpClient::getInstance()->getWaitingResponseCount() == 0;
    }));
    ASSERT_EQ(m_recorder->calls.size(), 2u);
    std::vector<std::string> tags{m_recorder->calls[0].tag, m_recorder->calls[1].tag};
    // Concurrent requests may finish in either order, so the tags are sorted before they are
    // compared.
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<std::string>{"", "current"}));
    EXPECT_TRUE(isCached("left"));  // the answer was good; only the screen is gone
}

TEST_F(ApiBaseTaskHelperTest, TagReachesTheHandler) {
    ASSERT_NE(prepare("/x", "", 0, false, nullptr, "playlist-7"), 0);
    ASSERT_NE(prepare("/x", "", 0, false, nullptr, ""), 0);
    ASSERT_TRUE(waitForCalls(2));
    // Both requests are in flight together, so here too the tags are collected and sorted, and not
    // expected in the order of sending.
    std::vector<std::string> tags{m_recorder->calls[0].tag, m_recorder->calls[1].tag};
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<std::string>{"", "playlist-7"}));
}

TEST_F(ApiBaseTaskHelperTest, PendingRequestKeepsTargetAndOwnerAlive) {
    int delivered = 0;
    class CountingScreen : public engine::Ref {
    public:
        explicit CountingScreen(int* counter) : m_counter(counter) {}
        // Counts into a variable of the test, which outlives the screen and can be read after the
        // screen is released.
        void onDone(API_STATE_TOKEN_DEF, const Json::Value&, const std::string&) { ++*m_counter; }

    private:
        int* m_counter;
    };
    engine::RefPtr<engine::Scene> scene = runNewScene();
    {
        // The block ends right after the request is made and takes the test's own reference with
        // it. From then on the pending request's handler is what keeps the screen alive until its
        // answer has been delivered.
        auto screen = engine::RefPtr<CountingScreen>::adopt(new CountingScreen(&delivered));
        ApiBaseTaskHelper::PrepareTask(true, 0, "", m_server.url("/x"), "", "", nullptr, true, "data", scene,
                                       ApiTaskHandler(screen.get(), &CountingScreen::onDone),
                                       &DataBaseManager::onTaskDone);
    }
    ASSERT_TRUE(stepUntil([&] { return delivered == 1; }));
}

TEST_F(ApiBaseTaskHelperTest, PostBodyAndHeaderLinesAreSent) {
    // The header lines are passed by address; the vector stays in scope until the answer has
    // arrived.
    std::vector<std::string> headers{"X-Client: cantora"};
    ASSERT_NE(
        ApiBaseTaskHelper::PrepareTask(true, 0, "", m_server.url("/post"), "", "a=1&b=2", &headers, true,
                                       "data", nullptr, m_recorder->handler(), &DataBaseManager::onTaskDone),
        0);
    ASSERT_TRUE(waitForCalls(1));
    LoopbackServer::Received received = m_server.received()[0];
    // The method is not set anywhere in the call: a non-empty body is what turns the request into
    // a POST.
    EXPECT_EQ(received.method, "POST");
    EXPECT_EQ(received.body, "a=1&b=2");
    EXPECT_EQ(received.headers["X-Client"], "cantora");
}

TEST_F(ApiBaseTaskHelperTest, LoggedUrlsMaskThePassword) {
    struct MaskCase {
        const char* url;
        const char* expected;
    };
    // The name is matched in any case, but only as a whole parameter name after "?" or "&", so
    // "oldpassword" and a path segment stay as they are. The value runs up to the next "&" or "#";
    // a "?" inside it does not end it, so "password=a?password=b&c=1" becomes "password=***&c=1".
    // An empty value is left empty, and repeated parameters are each masked.
    const MaskCase cases[] = {
        {"http://h/v1/login/?&servicecode=c&account=a&password=s%26cret&fbuserid=",
         "http://h/v1/login/?&servicecode=c&account=a&password=***&fbuserid="},
        {"http://h/x?password=last", "http://h/x?password=***"},
        {"http://h/x?PassWord=p#frag", "http://h/x?PassWord=***#frag"},
        {"http://h/x?password=&a=1", "http://h/x?password=&a=1"},
        {"http://h/x?oldpassword=keep&a=1", "http://h/x?oldpassword=keep&a=1"},
        {"http://h/password=path?a=1", "http://h/password=path?a=1"},
        {"http://h/x?a=1&password=one&password=two", "http://h/x?a=1&password=***&password=***"},
        {"http://h/x?password=a?password=b&c=1", "http://h/x?password=***&c=1"},
    };
    for (const MaskCase& c : cases) {
        EXPECT_EQ(ApiBaseTaskHelper::LogUrl(c.url), c.expected) << c.url;
    }

    ApiBaseTaskHelper::s_bShowLog = true;
    // On a closed port the request is logged when it is sent and again when it fails, so one call
    // covers both places that print the address.
    int port = closedLoopbackPort();
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/v1/login/?&account=a&password=secret";
    prepareUrl(url, "", 0, true);
    ASSERT_TRUE(waitForCalls(1));
    EXPECT_TRUE(logContains("doRequest: http://127.0.0.1:" + std::to_string(port) +
                            "/v1/login/?&account=a&password=***"));
    EXPECT_TRUE(logContains("onRequestFail:(0)(http://127.0.0.1:"));
    // Searches every captured line, so an address printed unmasked anywhere else would fail here
    // as well.
    for (const std::string& line : m_log) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }

    // With the switch off the failure line names the tag, not the address.
    ApiBaseTaskHelper::s_bShowLog = false;
    // Removes the lines logged so far; otherwise the check for a missing "doRequest" would find
    // the earlier one.
    m_log.clear();
    prepareUrl(url, "", 0, true, nullptr, "login-tag");
    // The recorder was not cleared, so the second answer brings the count to 2.
    ASSERT_TRUE(waitForCalls(2));
    EXPECT_TRUE(logContains("onRequestFail:(0)(login-tag)"));
    EXPECT_FALSE(logContains("doRequest"));
}

}  // namespace
