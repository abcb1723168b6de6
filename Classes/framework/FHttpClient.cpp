/*
 * Carries each request from send to its callback through two containers. send sets up a libcurl
 * easy handle and files it in m_runningTransfers under a new id. Each pump tick first delivers one
 * response from m_responseQueue, then advances the transfers, and last moves the finished ones to
 * the queue, so a response is delivered on a later tick than the one that finished it. The pump
 * pauses itself when nothing runs or waits; send and prepareResponseCallBack wake it.
 */
#include "framework/FHttpClient.h"

#include <algorithm>
#include <limits>

#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "host/FDeviceInfo.h"

namespace {

constexpr float kPumpInterval = 0.2f;
// Redirects followed per transfer; a server that redirects in a loop ends as a failed transfer.
constexpr long kMaxRedirects = 10;

engine::Scheduler* scheduler() {
    return engine::Director::getInstance()->getScheduler();
}

// libcurl may call this many times for one body, so each piece is appended; returning any other
// count than the one received would abort the transfer.
size_t writeData(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The options every transfer shares, in this order; any refusal fails the whole set-up.
bool configureCURL(CURL* handle, char* errorBuffer, int transferTimeout, int connectTimeout) {
    // The casts matter: curl_easy_setopt is variadic and reads a long for numeric options.
    // CURLOPT_TIMEOUT bounds the whole transfer, connecting included, so with the defaults 30 s of
    // connecting leaves at most 30 s for the rest.
    return curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(transferTimeout)) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout)) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_USERAGENT, FDeviceInfo::GetUserAgent().c_str()) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_VERBOSE, 0L) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L) == CURLE_OK;
}

// Builds the header list in order; false when libcurl cannot take a line.
bool buildHeaderList(const std::vector<std::string>& lines, curl_slist*& list) {
    for (const std::string& line : lines) {
        // On failure curl_slist_append returns null and leaves the old list intact, so the result
        // is checked before it replaces list; the caller still holds the earlier lines and frees
        // them.
        curl_slist* extended = curl_slist_append(list, line.c_str());
        if (!extended) {
            return false;
        }
        list = extended;
    }
    return true;
}

}  // namespace

FHttpClient* FHttpClient::getInstance() {
    // Lives for the whole process, like the director that pumps it.
    static FHttpClient* client = new FHttpClient();
    return client;
}

FHttpClient::FHttpClient() {
    scheduler()->schedule(engine::Handler<float>(this, &FHttpClient::dispatchResponseHandle), kPumpInterval,
                          engine::Scheduler::kRepeatForever, 0, true);
}

FHttpClient::~FHttpClient() {
    scheduler()->unscheduleAllForTarget(this);
    lazyFinalize();
}

void FHttpClient::lazyInit() {
    if (m_multi) {
        return;
    }
    curl_global_init(CURL_GLOBAL_WIN32);
    m_multi = curl_multi_init();
    if (!m_multi) {
        // Undoes the global set-up, so that a later send starts again from the beginning.
        curl_global_cleanup();
        return;
    }
    curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, static_cast<long>(m_maxConnections));
    curl_multi_setopt(m_multi, CURLMOPT_PIPELINING, 1L);
    // The response queue is kept: cached answers queued before the first send still go out.
}

// Handles leave the multi handle before they are cleaned up, and the multi handle goes last, the
// order libcurl asks for. Dropped transfers and responses get no callback. The pump is not paused
// here: its next tick finds no multi handle and an empty queue, and pauses itself.
void FHttpClient::lazyFinalize() {
    if (m_multi) {
        for (auto& entry : m_runningTransfers) {
            curl_multi_remove_handle(m_multi, entry.second.handle);
        }
    }
    for (auto& entry : m_runningTransfers) {
        curl_easy_cleanup(entry.second.handle);
        curl_slist_free_all(entry.second.headerList);
    }
    m_runningTransfers.clear();
    m_responseQueue.clear();
    if (m_multi) {
        curl_multi_cleanup(m_multi);
        m_multi = nullptr;
        curl_global_cleanup();
    }
}

int FHttpClient::send(FHttpRequest* request) {
    if (!request) {
        return 0;
    }
    lazyInit();
    if (!m_multi) {
        return 0;
    }
    bool post = false;
    switch (request->getRequestType()) {
        case FHttpRequest::Type::Get:
            break;
        case FHttpRequest::Type::Post:
            post = true;
            break;
        default:
            // The type itself is not passed on to libcurl: a Put with a body goes out as a POST,
            // and one without a body as a GET.
            post = !request->getRequestData().empty();
            break;
    }
    int requestId = startTransfer(request, post);
    if (requestId != 0) {
        resumePump();
    }
    return requestId;
}

// Returns 0 on any refusal, after freeing what was built so far; an id is used up only once the
// multi handle has taken the transfer.
int FHttpClient::startTransfer(FHttpRequest* request, bool post) {
    RunningTransfer transfer;
    transfer.handle = curl_easy_init();
    if (!transfer.handle) {
        return 0;
    }
    transfer.response = engine::RefPtr<FHttpResponse>::adopt(new FHttpResponse(request));
    // libcurl does not copy the body given through CURLOPT_POSTFIELDS, so this must stay a
    // reference to the request's own string, and that string must not change while the transfer
    // runs. A local copy would be gone before the first tick.
    const std::string& body = request->getRequestData();
    bool ready = configureCURL(transfer.handle, m_errorBuffer, m_transferTimeout, m_connectTimeout) &&
                 buildHeaderList(request->getHeaders(), transfer.headerList);
    if (ready && transfer.headerList) {
        ready = curl_easy_setopt(transfer.handle, CURLOPT_HTTPHEADER, transfer.headerList) == CURLE_OK;
    }
    ready =
        ready && curl_easy_setopt(transfer.handle, CURLOPT_PRIVATE, transfer.response.get()) == CURLE_OK &&
        curl_easy_setopt(transfer.handle, CURLOPT_URL, request->getUrl().c_str()) == CURLE_OK &&
        curl_easy_setopt(transfer.handle, CURLOPT_WRITEFUNCTION, writeData) == CURLE_OK &&
        curl_easy_setopt(transfer.handle, CURLOPT_WRITEDATA, transfer.response->getResponseDataBuffer()) ==
            CURLE_OK;
    if (ready && post) {
        ready = curl_easy_setopt(transfer.handle, CURLOPT_POST, 1L) == CURLE_OK &&
                curl_easy_setopt(transfer.handle, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK &&
                curl_easy_setopt(transfer.handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size())) ==
                    CURLE_OK;
    }
    ready = ready && curl_multi_add_handle(m_multi, transfer.handle) == CURLM_OK;
    if (!ready) {
        curl_slist_free_all(transfer.headerList);
        curl_easy_cleanup(transfer.handle);
        return 0;
    }
    // Ids count up and skip 0, which means "not sent"; a pointer value cut to an int could
    // repeat or be 0.
    m_lastRequestId = m_lastRequestId == std::numeric_limits<int>::max() ? 1 : m_lastRequestId + 1;
    int requestId = m_lastRequestId;
    // The struct has no destructor that frees its raw pointers, so the moved-from local releases
    // nothing; finishTransfer or lazyFinalize frees them.
    m_runningTransfers[requestId] = std::move(transfer);
    return requestId;
}

void FHttpClient::prepareResponseCallBack(FHttpResponse* response) {
    if (!response) {
        return;
    }
    // A response without a handler is not queued; it goes when its last holder lets go.
    if (response->getHttpRequest()->getResponseCallback()) {
        m_responseQueue.emplace_back(response);
    }
    resumePump();
}

void FHttpClient::doResponseCallBack(FHttpResponse* response) {
    FHttpRequest* request = response->getHttpRequest();
    // Copied because releaseResponseCallback empties the request's own handler. Releasing before
    // the call also lets the callback set a new handler on the same request and send it again;
    // releasing afterwards would wipe that handler.
    FHttpRequest::ResponseHandler callback = request->getResponseCallback();
    engine::RefPtr<engine::Ref> target = callback.retainTarget();  // alive through the call
    request->releaseResponseCallback();
    if (callback) {
        callback(this, response);
    }
}

void FHttpClient::dispatchResponseHandle(float) {
    if (!m_responseQueue.empty()) {
        // Takes its own reference before pop_front drops the queue's. The entry is gone before the
        // callback runs, so the callback may itself queue responses or empty the queue.
        engine::RefPtr<FHttpResponse> response = m_responseQueue.front();
        m_responseQueue.pop_front();
        doResponseCallBack(response);
    }
    // Reached when only ready-made responses have been queued, or when the callback above called
    // lazyFinalize. With three waiting, three ticks deliver one each and the third pauses the
    // pump.
    if (!m_multi) {
        if (m_responseQueue.empty()) {
            pausePump();
        }
        return;
    }
    int runningCount = 0;
    curl_multi_perform(m_multi, &runningCount);
    // Must come before the loop below: a transfer that has just finished no longer counts as
    // running, and finishTransfer wakes the pump again for its response. Pausing after the loop on
    // this same test could leave that response waiting.
    if (runningCount == 0 && m_responseQueue.empty()) {
        pausePump();
    }
    int messagesLeft = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &messagesLeft)) {
        if (message->msg == CURLMSG_DONE) {
            // Handle and result are passed by value, since the message does not outlive the
            // removal of its handle in finishTransfer.
            finishTransfer(message->easy_handle, message->data.result);
        }
    }
}

void FHttpClient::finishTransfer(CURL* handle, CURLcode result) {
    // The map is keyed by request id while libcurl reports only the handle, hence the linear
    // search.
    auto found = std::find_if(m_runningTransfers.begin(), m_runningTransfers.end(),
                              [handle](const auto& entry) { return entry.second.handle == handle; });
    if (found == m_runningTransfers.end()) {
        return;
    }
    RunningTransfer transfer = std::move(found->second);
    m_runningTransfers.erase(found);

    FHttpResponse* response = transfer.response.get();
    if (m_collectStatistics) {
        // Statistics and response code are read from the handle, so both come before
        // curl_easy_cleanup.
        response->getResponseInfo().fill(handle);
    }
    long responseCode = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &responseCode);
    response->setResponseCode(static_cast<int>(responseCode));
    response->setTransferFailed(result != CURLE_OK);
    // A completed transfer is not yet a success: a 404 has result CURLE_OK, so it is not marked as
    // failed, but setSucceed is not called either.
    if (result == CURLE_OK && responseCode == 200) {
        response->setSucceed(true);
    } else {
        response->setErrorBuffer(curl_easy_strerror(result));
    }
    prepareResponseCallBack(response);
    curl_multi_remove_handle(m_multi, handle);
    curl_easy_cleanup(handle);
    // libcurl uses the header list without copying it, so it is freed only after its handle.
    curl_slist_free_all(transfer.headerList);
}

void FHttpClient::resumePump() {
    engine::Handler<float> pump(this, &FHttpClient::dispatchResponseHandle);
    // A director reset drops every timer: schedule the pump again when it has gone.
    if (!scheduler()->isScheduled(pump.key())) {
        scheduler()->schedule(pump, kPumpInterval, engine::Scheduler::kRepeatForever, 0, false);
    }
    scheduler()->resumeTarget(this);
}

void FHttpClient::pausePump() {
    scheduler()->pauseTarget(this);
}
