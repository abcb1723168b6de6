#include "framework/ResponsePackage.h"

#include <json/reader.h>

#include <string>

#include "framework/ApiBaseTaskHelper.h"
#include "framework/CallbackPackage.h"
#include "framework/FHttpResponse.h"
#include "host/LMLog.h"

namespace {

// Longest part of a body written to a diagnostic line.
constexpr size_t kLoggedBodyLength = 1000;

// The reader refuses some inputs (nesting deeper than its limit) by throwing; an answer from
// the network must never end the application.
bool parseJson(const std::string& text, Json::Value& out) {
    try {
        Json::Reader reader;
        return reader.parse(text, out, true);
    } catch (const Json::Exception&) {
        return false;
    }
}

// The JSON a handler receives for a body: the parsed object, or for a request that is not
// parsed the body under "response". False for a body that should be JSON and is not.
bool readAnswer(const std::string& body, bool parse, Json::Value& json) {
    if (!parse) {
        json["msg"] = "success";
        json["response"] = body;
        return true;
    }
    // Every answer of the service is an object; screens read members of it, and reading a
    // member of an array or a number would throw.
    return parseJson(body, json) && json.isObject();
}

}  // namespace

void ResponsePackage::onRequestCompleted(FHttpClient*, FHttpResponse* response) {
    FHttpRequest* request = response->getHttpRequest();
    // Only PackageRequest installs this handler, always together with a CallbackPackage.
    auto* package = static_cast<CallbackPackage*>(request->getUserData());
    const std::string& tag = request->getTag();
    const bool showLog = ApiBaseTaskHelper::s_bShowLog;
    const std::string loggedUrl = ApiBaseTaskHelper::LogUrl(request->getUrl());
    const double totalTime = response->getResponseInfo().totalTime;

    Json::Value json;
    if (!response->isSucceed()) {
        LMLog("onRequestFail:(%d)(%s)\n%s", response->getResponseCode(),
              showLog ? loggedUrl.c_str() : tag.c_str(), response->getErrorBuffer().c_str());
        json["msg"] = response->getErrorBuffer();
        // A transfer cut short is a request failure even when its status line had arrived; only
        // a whole answer with a status other than 200 is an HTTP failure.
        const bool httpFailure = !response->isTransferFailed() && response->getResponseCode() != 0;
        // The network did not answer at all: the cache's last answer, however old, serves instead.
        std::string stored;
        Json::Value offlineJson;
        if (!httpFailure && package->readOfflineCopy(stored) &&
            readAnswer(stored, package->isParseJson(), offlineJson)) {
            package->doCallback(API_STATE_OFFLINE_COPY, offlineJson, std::string(), tag);
            return;
        }
        package->doCallback(httpFailure ? API_STATE_HTTP_FAIL : API_STATE_REQUEST_FAIL, json, std::string(),
                            tag);
        return;
    }

    const std::string& body = response->getResponseData();
    if (!readAnswer(body, package->isParseJson(), json)) {
        if (showLog) {
            LMLog("onRequestJsonFail:[%.2f](%s)\n%s", totalTime, loggedUrl.c_str(),
                  body.substr(0, kLoggedBodyLength).c_str());
        } else {
            LMLog("onRequestJsonFail:[%.2f](%s)", totalTime, tag.c_str());
        }
        json = Json::Value();
        json["msg"] = "Response(Json) Error";
        json["response"] = body;
        package->doCallback(API_STATE_JSON_ERROR, json, std::string(), tag);
        return;
    }
    if (showLog) {
        LMLog("onRequestCompleted:[%.2f](%s)\n%s", totalTime, loggedUrl.c_str(),
              body.substr(0, kLoggedBodyLength).c_str());
    }
    package->doCallback(API_STATE_SUCCESS, json, body, tag);
}
