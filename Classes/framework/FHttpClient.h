#pragma once

#include <curl/curl.h>

#include <deque>
#include <map>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "framework/FHttpRequest.h"
#include "framework/FHttpResponse.h"

// The one HTTP transport: every transfer runs on libcurl's multi interface, pumped by the
// engine's scheduler on the engine's thread, so callbacks run on the same thread as the
// screens and no worker thread exists. The pump delivers at most one finished response per
// 0.2 s tick, in order of completion, so that screens update over several frames.
class FHttpClient : public engine::Ref {
public:
    static FHttpClient* getInstance();  // created, with its pump scheduled and paused, on first use

    // Starts a transfer: GET or POST by the request's type (another type is a POST when it has
    // a body); redirects are followed, at most ten. Returns the request id, or 0 when the request is null or
    // libcurl refuses a step; then no callback follows. The response keeps the request alive.
    int send(FHttpRequest* request);

    // Queues a finished response for its callback and wakes the pump. Also used to deliver a
    // response made without a transfer (a cached answer).
    void prepareResponseCallBack(FHttpResponse* response);
    void doResponseCallBack(FHttpResponse* response);
    void dispatchResponseHandle(float dt);  // the scheduled pump

    void lazyInit();      // creates the multi handle on the first send
    void lazyFinalize();  // drops every running transfer and waiting response

    void setTimeoutForConnect(int seconds) { m_connectTimeout = seconds; }
    void setTimeoutForRead(int seconds) { m_transferTimeout = seconds; }
    void setCollectStatistics(bool collect) { m_collectStatistics = collect; }
    size_t getRunningRequestCount() const { return m_runningTransfers.size(); }
    size_t getWaitingResponseCount() const { return m_responseQueue.size(); }

private:
    struct RunningTransfer {
        CURL* handle = nullptr;
        curl_slist* headerList = nullptr;  // lives until the transfer ends
        engine::RefPtr<FHttpResponse> response;
    };

    FHttpClient();
    ~FHttpClient() override;

    int startTransfer(FHttpRequest* request, bool post);
    void finishTransfer(CURL* handle, CURLcode result);
    void resumePump();
    void pausePump();

    bool m_collectStatistics = true;
    int m_connectTimeout = 30;   // seconds
    int m_transferTimeout = 60;  // seconds
    int m_maxConnections = 4;

    CURLM* m_multi = nullptr;  // absent until the first send
    std::map<int, RunningTransfer> m_runningTransfers;
    std::deque<engine::RefPtr<FHttpResponse>> m_responseQueue;  // in order of completion
    int m_lastRequestId = 0;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};  // libcurl's scratch text, shared by every handle
};
