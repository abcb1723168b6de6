/*
 * Turns a URL and its options into an FHttpRequest and decides whether the network or the response
 * cache answers it. PrepareTask has PackageRequest attach the callback data first, then either
 * sends the request or builds a response from the stored text. Stored answers and failed sends are
 * both handed to the client's response callback, so callers meet one asynchronous path whatever
 * the source. URLs pass through LogUrl, which masks passwords, before they are logged.
 */
#include "framework/ApiBaseTaskHelper.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "framework/CallbackPackage.h"
#include "framework/FHttpClient.h"
#include "framework/ResponsePackage.h"
#include "framework/TaskDataCache.h"
#include "host/LMLog.h"

// Read on each PrepareTask call, which also copies it to TaskDataCache, so a change takes effect
// with the next request.
bool ApiBaseTaskHelper::s_bShowLog = false;

namespace {

// Sends the request; one that cannot be sent is answered on a later pump tick as a failed
// transfer, so every request reaches its handler exactly once and no loading mask waits for
// an answer that will never come.
int sendOrFail(FHttpClient* client, FHttpRequest* request) {
    const int requestId = client->send(request);
    if (requestId == 0) {
        auto response = engine::RefPtr<FHttpResponse>::adopt(new FHttpResponse(request));
        response->setSucceed(false);
        response->setTransferFailed(true);
        response->setErrorBuffer("the request could not be sent");
        client->prepareResponseCallBack(response);
    }
    return requestId;
}

// Must stay in lower case, since only the URL's characters are folded. The "=" keeps longer names
// such as "passwordhint=" from matching.
const std::string kPasswordKey = "password=";

// True when a query key named "password" (any case) starts at `position`.
bool isPasswordKeyAt(const std::string& url, size_t position) {
    // `position` may equal the size, as after a trailing "&", but must not exceed it, or the
    // unsigned subtraction would wrap.
    if (url.size() - position < kPasswordKey.size()) {
        return false;
    }
    for (size_t i = 0; i < kPasswordKey.size(); ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char can hold for
        // non-ASCII bytes; hence the cast.
        if (std::tolower(static_cast<unsigned char>(url[position + i])) != kPasswordKey[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Copies the URL in stretches and puts "***" in place of each password value. For
// "?a=1&password=xy&b=2" the "&" at 4 starts the key at 5, the value spans 14 to 16, and the
// result is "?a=1&password=***&b=2".
std::string ApiBaseTaskHelper::LogUrl(const std::string& url) {
    std::string masked;
    size_t copied = 0;  // url[0, copied) is in `masked`
    for (size_t delimiter = url.find_first_of("?&"); delimiter != std::string::npos;
         delimiter = url.find_first_of("?&", delimiter + 1)) {
        size_t keyStart = delimiter + 1;
        // A "?" inside a value already masked starts no key.
        if (keyStart < copied || !isPasswordKeyAt(url, keyStart)) {
            continue;
        }
        size_t valueStart = keyStart + kPasswordKey.size();
        // Without a closing "&" or "#" the search gives npos, the largest size_t, and min turns
        // that into the end of the URL.
        size_t valueEnd = std::min(url.find_first_of("&#", valueStart), url.size());
        masked.append(url, copied, valueStart - copied);
        // An empty value gets no stars, so the log still shows that no password was given.
        if (valueEnd > valueStart) {
            masked += "***";
        }
        copied = valueEnd;
    }
    return masked.append(url, copied, std::string::npos);
}

int ApiBaseTaskHelper::PrepareTask(bool force, unsigned int cacheMinutes, const std::string& key,
                                   const std::string& url, const std::string& tag,
                                   const std::string& postData, const std::vector<std::string>* headers,
                                   bool parseJson, const std::string& folder, engine::Ref* owner,
                                   const ApiTaskHandler& handler, SessionStoreHook hook) {
    if (s_bShowLog) {
        LMLog("doRequest: %s", LogUrl(url).c_str());
    }
    auto request = engine::RefPtr<FHttpRequest>::adopt(new FHttpRequest());
    // With 0 minutes the package gets an empty key. A forced request with a cache time keeps its
    // key, so the new answer can be stored under it.
    PackageRequest(request, cacheMinutes, url, tag, cacheMinutes != 0 ? key : std::string(), postData,
                   headers, parseJson, folder, owner, handler, hook);
    FHttpClient* client = FHttpClient::getInstance();
    // The cache's look-up lines follow the framework's switch.
    TaskDataCache::s_bShowLog = s_bShowLog;
    if (force || cacheMinutes == 0) {
        // Takes the caller's `key`, not the one given to the package, so a key passed with 0
        // minutes still has its stored copy removed.
        TaskDataCache::RemoveCacheFile(folder, key);
        return sendOrFail(client, request);
    }
    std::string stored;
    if (!TaskDataCache::InquireRequest(folder, key, stored)) {
        return sendOrFail(client, request);
    }
    // Served from the cache: delivered on a later pump tick like any answer, never stored again.
    static_cast<CallbackPackage*>(request->getUserData())->clearKey();
    auto response = engine::RefPtr<FHttpResponse>::adopt(new FHttpResponse(request));
    response->setSucceed(true);
    response->setResponseCode(200);
    response->setResponseData(stored);
    client->prepareResponseCallBack(response);
    // The same 0 that a failed send returns: a caller that allows cached answers cannot tell the
    // two apart here and has to wait for its handler.
    return 0;
}

void ApiBaseTaskHelper::PackageRequest(FHttpRequest* request, unsigned int cacheMinutes,
                                       const std::string& url, const std::string& tag, const std::string& key,
                                       const std::string& postData, const std::vector<std::string>* headers,
                                       bool parseJson, const std::string& folder, engine::Ref* owner,
                                       const ApiTaskHandler& handler, SessionStoreHook hook) {
    request->setUrl(url);
    // The body alone picks the method, so a POST with an empty body cannot be requested.
    if (!postData.empty()) {
        request->setRequestType(FHttpRequest::Type::Post);
        request->setRequestData(postData);
    } else {
        request->setRequestType(FHttpRequest::Type::Get);
    }
    // The local reference ends with this function, so the response handler set on the request has
    // to keep the package alive.
    auto responsePackage = engine::RefPtr<ResponsePackage>::adopt(new ResponsePackage());
    request->setResponseCallback(
        FHttpRequest::ResponseHandler(responsePackage.get(), &ResponsePackage::onRequestCompleted));
    // PrepareTask casts this user data back to CallbackPackage without a check, so no other type
    // may be set here.
    request->setUserData(
        std::make_unique<CallbackPackage>(owner, handler, hook, folder, key, parseJson, cacheMinutes));
    if (headers && !headers->empty()) {
        request->setHeaders(*headers);
    }
    if (!tag.empty()) {
        request->setTag(tag);
    }
}

void ApiBaseTaskHelper::InitCacheInfo() {
    TaskDataCache::LoadCacheInfo();
}
