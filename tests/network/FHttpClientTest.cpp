/*
 * Drives FHttpClient against loopback servers and checks requests, responses, delivery order and
 * the lifetime of the objects involved. A request made by makeRequest() goes through send(), which
 * gives 0 when it is not accepted. The client's pump, a scheduler timer, finds finished transfers
 * during a tick, queues their responses and hands out one per later tick to the request's handler.
 * ResponseRecorder keeps each delivered response with its frame number. Nothing arrives unless the
 * engine is stepped, so the tests wait with tick() or stepUntil().
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LoopbackServer.h"
#include "NetworkTestSupport.h"
#include "engine/scheduler/Scheduler.h"
#include "framework/FHttpClient.h"

namespace {

// Receives raw responses and remembers them with the frame they arrived in.
class ResponseRecorder : public engine::Ref {
public:
    struct Delivery {
        // Owning, so a response can still be read after its callback has returned.
        engine::RefPtr<FHttpResponse> response;
        unsigned frame;
    };

    static engine::RefPtr<ResponseRecorder> make() {
        return engine::RefPtr<ResponseRecorder>::adopt(new ResponseRecorder());
    }
    void onResponse(FHttpClient*, FHttpResponse* response) {
        deliveries.push_back({response, engine::Director::getInstance()->getFrameCount()});
    }
    // Names the recorder as target, and a request holds its target. A recorder that keeps the
    // response therefore closes a cycle unless the delivered request lets go of it.
    FHttpRequest::ResponseHandler handler() { return {this, &ResponseRecorder::onResponse}; }

    std::vector<Delivery> deliveries;
};

// The body is set whatever the type, so a test can show that a GET leaves it out. adopt() takes
// over the reference that new created.
engine::RefPtr<FHttpRequest> makeRequest(const std::string& url, FHttpRequest::Type type,
                                         const FHttpRequest::ResponseHandler& handler,
                                         const std::string& body = std::string()) {
    auto request = engine::RefPtr<FHttpRequest>::adopt(new FHttpRequest());
    request->setUrl(url);
    request->setRequestType(type);
    request->setRequestData(body);
    request->setResponseCallback(handler);
    return request;
}

class FHttpClientTest : public NetworkFixture {
protected:
    // A delivered response keeps its request, and the request keeps the recorder (its handler's
    // target) alive: the kept deliveries close a cycle that only letting go of them breaks.
    // Afterwards nothing but the fixture may hold the recorder; the leak checker alone can miss
    // a cycle while a stale copy of a pointer still lies in reachable memory.
    void TearDown() override {
        NetworkFixture::TearDown();
        // The recorder still holds every delivered response (and so its request): a delivered
        // request must have let go of its handler's target, or the two keep each other alive.
        EXPECT_EQ(m_recorder->referenceCount(), 1u) << "a request still holds the recorder";
        m_recorder->deliveries.clear();
    }

    FHttpClient* client() { return FHttpClient::getInstance(); }
    // The pump is scheduled with the client itself as the timer's target, so the client's pointer
    // is what the scheduler is asked about.
    bool pumpPaused() {
        return engine::Director::getInstance()->getScheduler()->isTargetPaused(FHttpClient::getInstance());
    }

    LoopbackServer m_server;
    engine::RefPtr<ResponseRecorder> m_recorder = ResponseRecorder::make();
};

TEST_F(FHttpClientTest, GetDeliversBodyStatusAndTransferStatistics) {
    m_server.setAnswer("/albums", {200, "{\"albums\":[]}", "application/json", 0});
    auto request = makeRequest(m_server.url("/albums?x=1"), FHttpRequest::Type::Get, m_recorder->handler());
    request->setHeaders({"X-First: one", "X-Second: two"});
    request->setTag("albums");
    // Only a non-zero result means that the request was accepted; without this check a refused one
    // would show up later as a wait that never ends well.
    ASSERT_NE(client()->send(request), 0);

    ASSERT_TRUE(stepUntil([&] { return !m_recorder->deliveries.empty(); }));
    // Plain pointer into an object owned by deliveries; it is valid until that list is cleared.
    FHttpResponse* response = m_recorder->deliveries[0].response;
    EXPECT_TRUE(response->isSucceed());
    EXPECT_EQ(response->getResponseCode(), 200);
    EXPECT_EQ(response->getResponseData(), "{\"albums\":[]}");
    // The response refers to the very request that was sent, not to a copy, so a handler can tell
    // requests apart by pointer, tag or address.
    EXPECT_EQ(response->getHttpRequest(), request.get());
    const FHttpResponseInfo& info = response->getResponseInfo();
    EXPECT_EQ(info.primaryIp, "127.0.0.1");
    EXPECT_EQ(info.primaryPort, m_server.port());
    EXPECT_EQ(info.localIp, "127.0.0.1");
    EXPECT_GT(info.localPort, 0);
    // 13 is the length of {"albums":[]} in bytes; the received size and the announced length must
    // agree with it.
    EXPECT_DOUBLE_EQ(info.sizeDownload, 13);
    EXPECT_DOUBLE_EQ(info.contentLengthDownload, 13);
    EXPECT_GT(info.totalTime, 0);
    EXPECT_GT(info.headerSize, 0);
    EXPECT_GT(info.requestSize, 0);

    ASSERT_EQ(m_server.receivedCount(), 1u);
    LoopbackServer::Received received = m_server.received()[0];
    EXPECT_EQ(received.method, "GET");
    EXPECT_EQ(received.target, "/albums?x=1");
    // The request sets only the two X- headers, so the user agent comes from outside the request.
    EXPECT_EQ(received.headers["User-Agent"], "CantoraTest/1.0");
    EXPECT_EQ(received.headers["X-First"], "one");
    EXPECT_EQ(received.headers["X-Second"], "two");
}

// Get sends GET and drops its body, Post sends POST even when the body is empty. Any other type
// goes by the body alone: Put with "c=3" goes out as POST, Unknown without a body as GET.
TEST_F(FHttpClientTest, MethodFollowsTypeAndBody) {
    struct MethodCase {
        const char* name;
        FHttpRequest::Type type;
        const char* body;
        const char* expectedMethod;
    };
    const MethodCase cases[] = {
        {"get ignores a body", FHttpRequest::Type::Get, "a=1", "GET"},
        {"post with a body", FHttpRequest::Type::Post, "a=1&b=2", "POST"},
        {"post without a body", FHttpRequest::Type::Post, "", "POST"},
        {"other type with a body", FHttpRequest::Type::Put, "c=3", "POST"},
        {"other type without a body", FHttpRequest::Type::Unknown, "", "GET"},
    };
    for (const MethodCase& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = m_server.receivedCount();
        // Deliveries pile up over the cases, so the wait is for one more than before and not for
        // the first one.
        size_t deliveredBefore = m_recorder->deliveries.size();
        ASSERT_NE(client()->send(makeRequest(m_server.url("/m"), c.type, m_recorder->handler(), c.body)), 0);
        ASSERT_TRUE(stepUntil([&] { return m_recorder->deliveries.size() > deliveredBefore; }));
        ASSERT_EQ(m_server.receivedCount(), before + 1);
        LoopbackServer::Received received = m_server.received().back();
        EXPECT_EQ(received.method, c.expectedMethod);
        // A GET must arrive with an empty body even though the request was given one.
        EXPECT_EQ(received.body, received.method == "POST" ? c.body : "");
    }
}

// Only status 200 counts as success; 201 is delivered as a failure although the transfer went
// well. When no HTTP answer came at all, the code is 0 and the error text tells the cause.
TEST_F(FHttpClientTest, FailuresAreDeliveredWithStatusAndErrorText) {
    RawReplyServer dropping;  // closes every connection without a word
    struct FailureCase {
        const char* name;
        std::string url;
        int expectedCode;
        std::string expectedError;
    };
    m_server.setAnswer("/missing", {404, "not here", "text/plain", 0});
    m_server.setAnswer("/broken", {500, "oops", "text/plain", 0});
    m_server.setAnswer("/created", {201, "{}", "application/json", 0});
    // The refused case has nobody listening on its port, so no connection is made. In the dropped
    // case the connection is made and then closed without a byte, which libcurl reports as a
    // different error.
    const FailureCase cases[] = {
        // An HTTP status with libcurl's OK result carries libcurl's text for OK.
        {"404", m_server.url("/missing"), 404, curl_easy_strerror(CURLE_OK)},
        {"500", m_server.url("/broken"), 500, curl_easy_strerror(CURLE_OK)},
        {"any status but 200", m_server.url("/created"), 201, curl_easy_strerror(CURLE_OK)},
        {"refused", closedLoopbackUrl("/"), 0, curl_easy_strerror(CURLE_COULDNT_CONNECT)},
        {"dropped", "http://127.0.0.1:" + std::to_string(dropping.port()) + "/", 0,
         curl_easy_strerror(CURLE_GOT_NOTHING)},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that index 0 is the response of the case at hand. It also ends
        // the life of the previous response.
        m_recorder->deliveries.clear();
        ASSERT_NE(client()->send(makeRequest(c.url, FHttpRequest::Type::Get, m_recorder->handler())), 0);
        ASSERT_TRUE(stepUntil([&] { return !m_recorder->deliveries.empty(); }));
        FHttpResponse* response = m_recorder->deliveries[0].response;
        EXPECT_FALSE(response->isSucceed());
        EXPECT_EQ(response->getResponseCode(), c.expectedCode);
        EXPECT_EQ(response->getErrorBuffer(), c.expectedError);
    }
}

TEST_F(FHttpClientTest, TransferTimeOutEndsWithoutStatus) {
    m_server.setAnswer("/slow", {200, "{}", "application/json", 5000});
    // The limit has to run out before the held-back answer is sent; otherwise the request would
    // simply succeed with 200.
    client()->setTimeoutForRead(1);
    ASSERT_NE(
        client()->send(makeRequest(m_server.url("/slow"), FHttpRequest::Type::Get, m_recorder->handler())),
        0);
    ASSERT_TRUE(stepUntil([&] { return !m_recorder->deliveries.empty(); }));
    // No status line had arrived when the time was up, so the code stays 0 and the error text
    // alone names the time-out.
    EXPECT_EQ(m_recorder->deliveries[0].response->getResponseCode(), 0);
    EXPECT_EQ(m_recorder->deliveries[0].response->getErrorBuffer(),
              curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
}

TEST_F(FHttpClientTest, RedirectsAreFollowedUpToALimit) {
    m_server.setAnswer("/albums", {200, "{\"albums\":[]}", "application/json", 0});
    // Answers with one redirect to the real server. The target is a whole address because it lies
    // on another port, and the empty body with its explicit length ends the reply at once.
    RawReplyServer once("HTTP/1.1 302 Found\r\nLocation: " + m_server.url("/albums") +
                        "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    RawReplyServer loop(rawRedirectToItself());
    ASSERT_NE(client()->send(makeRequest(once.url("/old"), FHttpRequest::Type::Get, m_recorder->handler())),
              0);
    ASSERT_NE(client()->send(makeRequest(loop.url("/loop"), FHttpRequest::Type::Get, m_recorder->handler())),
              0);
    // Both requests run at the same time and either may finish first, so the loop below tells them
    // apart by address and not by position.
    ASSERT_TRUE(stepUntil([&] { return m_recorder->deliveries.size() == 2; }));

    for (const auto& delivery : m_recorder->deliveries) {
        FHttpResponse* response = delivery.response;
        // The request keeps the address it was made with, even after the redirect has led
        // elsewhere.
        if (response->getHttpRequest()->getUrl() == once.url("/old")) {
            EXPECT_TRUE(response->isSucceed());
            EXPECT_EQ(response->getResponseData(), "{\"albums\":[]}");
            EXPECT_EQ(response->getResponseInfo().redirectCount, 1);
        } else {
            EXPECT_FALSE(response->isSucceed());
            // Running into the redirect limit counts as a failed transfer, although each single
            // reply was a complete HTTP answer.
            EXPECT_TRUE(response->isTransferFailed());
            EXPECT_EQ(response->getErrorBuffer(), curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS));
            EXPECT_EQ(response->getResponseInfo().redirectCount, 10);
            EXPECT_EQ(loop.connectionCount(), 11u);  // the first request and ten redirects
        }
    }
}

TEST_F(FHttpClientTest, AnswersFinishedTogetherArriveOnePerTick) {
    // The server keeps its answers back until all three requests have reached it; otherwise an
    // early one could finish in a tick of its own.
    m_server.hold();
    std::vector<engine::RefPtr<FHttpRequest>> requests;
    for (const char* path : {"/a", "/b", "/c"}) {
        requests.push_back(makeRequest(m_server.url(path), FHttpRequest::Type::Get, m_recorder->handler()));
        ASSERT_NE(client()->send(requests.back()), 0);
    }
    ASSERT_TRUE(stepUntil([&] { return m_server.heldCount() == 3; }));
    // All three answers are written before the engine looks again, so one pump tick finds all
    // three transfers finished.
    m_server.release();
    // Waits without ticking, since a tick would let the pump pick up the transfers one by one. The
    // deadline keeps a stuck server from hanging the test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (m_server.answeredCount() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Answered means written by the server; the pause gives the bytes time to reach the client's
    // sockets.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    tick();
    // A tick moves the frame number on, so the frame in which the transfers were found finished is
    // one less than the present one.
    unsigned completionFrame = frame() - 1;  // the frame number callbacks saw during that tick
    // ASSERT, because the frame numbers below hold only if all three transfers finished in that
    // single tick.
    ASSERT_EQ(client()->getRunningRequestCount(), 0u);
    EXPECT_TRUE(m_recorder->deliveries.empty());  // delivered at the earliest in the next tick
    EXPECT_EQ(client()->getWaitingResponseCount(), 3u);
    // Five ticks for three responses: the two spare ones would reveal a response delivered twice.
    for (int i = 0; i < 5; ++i) {
        tick();
    }
    ASSERT_EQ(m_recorder->deliveries.size(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        // If the transfers were found finished in frame 10, the responses must arrive in frames
        // 11, 12 and 13.
        EXPECT_EQ(m_recorder->deliveries[i].frame, completionFrame + 1 + i);
    }
}

// Puts responses into the queue by hand, without send(), so the order is known and the address is
// never contacted.
TEST_F(FHttpClientTest, QueuedResponsesGoOutInQueueOrderOnePerTick) {
    std::vector<engine::RefPtr<FHttpResponse>> responses;
    for (const char* tag : {"first", "second", "third"}) {
        auto request = makeRequest("http://127.0.0.1:1/", FHttpRequest::Type::Get, m_recorder->handler());
        request->setTag(tag);
        responses.push_back(engine::RefPtr<FHttpResponse>::adopt(new FHttpResponse(request)));
        client()->prepareResponseCallBack(responses.back());
    }
    // A response whose request names no handler is never queued.
    auto silent = engine::RefPtr<FHttpResponse>::adopt(
        new FHttpResponse(makeRequest("http://127.0.0.1:1/", FHttpRequest::Type::Get, {})));
    // The empty handler {} leaves nobody to call, so the count must stay at 3; a queued entry
    // would use up a tick for nothing.
    client()->prepareResponseCallBack(silent);
    EXPECT_EQ(client()->getWaitingResponseCount(), 3u);

    EXPECT_TRUE(m_recorder->deliveries.empty());
    std::vector<std::string> tags;
    for (int i = 0; i < 3; ++i) {
        tick();
        // Checked after each tick and not just at the end: one response per tick, none skipped and
        // no two together.
        ASSERT_EQ(m_recorder->deliveries.size(), static_cast<size_t>(i + 1));
        tags.push_back(m_recorder->deliveries.back().response->getHttpRequest()->getTag());
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(FHttpClientTest, PumpPausesWhenIdleAndSendResumesIt) {
    ASSERT_NE(client()->send(makeRequest(m_server.url("/p"), FHttpRequest::Type::Get, m_recorder->handler())),
              0);
    // The pump must be running again as soon as send() returns, before any tick; a paused one
    // would never look at the transfer.
    EXPECT_FALSE(pumpPaused());
    ASSERT_TRUE(stepUntil([&] { return !m_recorder->deliveries.empty(); }));
    EXPECT_TRUE(pumpPaused());  // the delivering tick found nothing running and nothing waiting
    ASSERT_NE(client()->send(makeRequest(m_server.url("/p"), FHttpRequest::Type::Get, m_recorder->handler())),
              0);
    EXPECT_FALSE(pumpPaused());
    ASSERT_TRUE(stepUntil([&] { return m_recorder->deliveries.size() == 2; }));
}

// Resuming is not enough here, because the timer itself is gone: send() has to get the pump
// scheduled anew, or the response would never be delivered.
TEST_F(FHttpClientTest, PumpComesBackAfterTheDirectorDroppedItsTimers) {
    engine::Director::getInstance()->reset();  // unschedules every timer, the pump's too
    ASSERT_NE(client()->send(makeRequest(m_server.url("/r"), FHttpRequest::Type::Get, m_recorder->handler())),
              0);
    EXPECT_TRUE(stepUntil([&] { return !m_recorder->deliveries.empty(); }));
}

// A request that fails during set-up gives 0, leaves nothing running and calls no handler. The
// caller learns of it from the result alone and must not wait for a callback.
TEST_F(FHttpClientTest, RequestsThatCannotBeSetUpAreNotSent) {
    EXPECT_EQ(client()->send(nullptr), 0);
    // libcurl refuses option strings longer than 8,000,000 bytes.
    std::string hugeUrl = m_server.url("/") + std::string(8000001, 'a');
    EXPECT_EQ(client()->send(makeRequest(hugeUrl, FHttpRequest::Type::Get, m_recorder->handler())), 0);
    EXPECT_EQ(client()->getRunningRequestCount(), 0u);
    for (int i = 0; i < 3; ++i) {
        tick();
    }
    EXPECT_TRUE(m_recorder->deliveries.empty());
    EXPECT_EQ(m_server.receivedCount(), 0u);
}

TEST_F(FHttpClientTest, PendingRequestKeepsItsHandlerTargetAlive) {
    int deliveredTo = 0;
    class CountingTarget : public engine::Ref {
    public:
        // The counter lives in the test and not in the target, because the target may be destroyed
        // right after its callback, before the test looks at the result.
        explicit CountingTarget(int* counter) : m_counter(counter) {}
        void onResponse(FHttpClient*, FHttpResponse*) { ++*m_counter; }

    private:
        int* m_counter;
    };
    {
        auto target = engine::RefPtr<CountingTarget>::adopt(new CountingTarget(&deliveredTo));
        auto request = makeRequest(m_server.url("/alive"), FHttpRequest::Type::Get,
                                   FHttpRequest::ResponseHandler(target.get(), &CountingTarget::onResponse));
        ASSERT_NE(client()->send(request), 0);
    }  // the caller lets go of both; the transfer holds them
    ASSERT_TRUE(stepUntil([&] { return deliveredTo == 1; }));
}

// fill_curlinfo_in() writes only when the type of the variable matches the type of the code. The
// starting values 7, 7.5 and "kept" differ from what an unused handle reports, so an untouched
// variable can be told from a written one.
TEST(FHttpResponseInfoTest, FillChecksTheTypeOfTheInfoCode) {
    CURL* handle = curl_easy_init();
    ASSERT_NE(handle, nullptr);
    int count = 7;
    double seconds = 7.5;
    std::string text = "kept";
    fill_curlinfo_in(handle, CURLINFO_TOTAL_TIME, count);    // a double code into an int
    fill_curlinfo_in(handle, CURLINFO_PRIMARY_IP, seconds);  // a string code into a double
    fill_curlinfo_in(handle, CURLINFO_RESPONSE_CODE, text);  // a long code into a string
    EXPECT_EQ(count, 7);
    EXPECT_DOUBLE_EQ(seconds, 7.5);
    EXPECT_EQ(text, "kept");
    // The same three codes with matching variables: now each is overwritten, with 0 or an empty
    // text, since the handle has made no transfer.
    fill_curlinfo_in(handle, CURLINFO_RESPONSE_CODE, count);
    fill_curlinfo_in(handle, CURLINFO_TOTAL_TIME, seconds);
    fill_curlinfo_in(handle, CURLINFO_PRIMARY_IP, text);
    EXPECT_EQ(count, 0);
    EXPECT_DOUBLE_EQ(seconds, 0);
    EXPECT_EQ(text, "");  // nothing transferred: no address
    curl_easy_cleanup(handle);

    // One field each of a double, a string and an int is set and must be back at its empty value
    // after clear(), so that no figures of an earlier transfer remain.
    FHttpResponseInfo info;
    info.totalTime = 3;
    info.primaryIp = "127.0.0.1";
    info.localPort = 9;
    info.clear();
    EXPECT_DOUBLE_EQ(info.totalTime, 0);
    EXPECT_EQ(info.primaryIp, "");
    EXPECT_EQ(info.localPort, 0);
}

}  // namespace
