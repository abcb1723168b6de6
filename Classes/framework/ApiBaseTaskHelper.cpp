#include "framework/ApiBaseTaskHelper.h"

#include <cctype>
#include <memory>

#include "framework/CallbackPackage.h"
#include "framework/FHttpClient.h"
#include "framework/ResponsePackage.h"
#include "framework/TaskDataCache.h"
#include "host/LMLog.h"

bool ApiBaseTaskHelper::s_bShowLog = false;

namespace {

bool isPasswordKeyAt(const std::string& url, size_t start) {
    static const std::string kKey = "password=";
    if (url.size() - start < kKey.size()) {
        return false;
    }
    for (size_t i = 0; i < kKey.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[start + i])) != kKey[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string ApiBaseTaskHelper::LogUrl(const std::string& url) {
    std::string masked;
    masked.reserve(url.size());
    size_t position = 0;
    while (position < url.size()) {
        size_t keyStart = url.find_first_of("?&", position);
        if (keyStart == std::string::npos) {
            masked.append(url, position, std::string::npos);
            break;
        }
        ++keyStart;
        masked.append(url, position, keyStart - position);
        position = keyStart;
        if (isPasswordKeyAt(url, keyStart)) {
            size_t valueStart = keyStart + 9;
            size_t valueEnd = url.find_first_of("&#", valueStart);
            if (valueEnd == std::string::npos) {
                valueEnd = url.size();
            }
            masked.append(url, keyStart, 9);
            if (valueEnd > valueStart) {
                masked += "***";
            }
            position = valueEnd;
        }
    }
    return masked;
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
    PackageRequest(request, cacheMinutes, url, tag, cacheMinutes != 0 ? key : std::string(), postData,
                   headers, parseJson, folder, owner, handler, hook);
    FHttpClient* client = FHttpClient::getInstance();
    if (force || cacheMinutes == 0) {
        TaskDataCache::RemoveCacheFile(folder, key);
        return client->send(request);
    }
    std::string stored;
    if (!TaskDataCache::InquireRequest(folder, key, stored)) {
        return client->send(request);
    }
    // Served from the cache: delivered on a later pump tick like any answer, never stored again.
    static_cast<CallbackPackage*>(request->getUserData())->clearKey();
    auto response = engine::RefPtr<FHttpResponse>::adopt(new FHttpResponse(request));
    response->setSucceed(true);
    response->setResponseCode(200);
    response->setResponseData(stored);
    client->prepareResponseCallBack(response);
    return 0;
}

void ApiBaseTaskHelper::PackageRequest(FHttpRequest* request, unsigned int cacheMinutes,
                                       const std::string& url, const std::string& tag, const std::string& key,
                                       const std::string& postData, const std::vector<std::string>* headers,
                                       bool parseJson, const std::string& folder, engine::Ref* owner,
                                       const ApiTaskHandler& handler, SessionStoreHook hook) {
    request->setUrl(url);
    if (!postData.empty()) {
        request->setRequestType(FHttpRequest::Type::Post);
        request->setRequestData(postData);
    } else {
        request->setRequestType(FHttpRequest::Type::Get);
    }
    auto responsePackage = engine::RefPtr<ResponsePackage>::adopt(new ResponsePackage());
    request->setResponseCallback(
        FHttpRequest::ResponseHandler(responsePackage.get(), &ResponsePackage::onRequestCompleted));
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
