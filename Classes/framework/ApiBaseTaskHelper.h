#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "engine/base/Handler.h"

class DataBaseManager;
class FHttpRequest;

// Outcome of an API request, handed to every completion handler. Handlers act on the JSON
// only when the outcome is API_STATE_SUCCESS.
enum API_STATE_TOKEN_DEF {
    API_STATE_SUCCESS = 1,       // status 200 and, where asked for, valid JSON; also a cached answer
    API_STATE_OFFLINE_COPY = 2,  // the transfer failed; the JSON is the cache's last answer, past its expiry
    API_STATE_REQUEST_FAIL = 3,  // the transfer failed: refused, name lookup, time-out, cut mid-body
    API_STATE_HTTP_FAIL = 4,     // a whole answer with an HTTP status other than 200
    API_STATE_JSON_ERROR = 5,    // status 200 but the body is not JSON
};

// True when the handler has an answer to read: a fresh one, or the offline copy.
inline bool isAnswered(API_STATE_TOKEN_DEF outcome) {
    return outcome == API_STATE_SUCCESS || outcome == API_STATE_OFFLINE_COPY;
}

// A screen's completion handler: (outcome, parsed JSON or the framework's object, request tag).
using ApiTaskHandler = engine::Handler<API_STATE_TOKEN_DEF, const Json::Value&, const std::string&>;

// The session store's hook, a member function of the store's base called on the store that
// DataBaseManager::s_DataBaseManager names. It sees every answer before the screen does; its
// result is the outcome that is delivered and that decides whether the answer is cached.
using SessionStoreHook = API_STATE_TOKEN_DEF (DataBaseManager::*)(API_STATE_TOKEN_DEF outcome,
                                                                  const Json::Value& json,
                                                                  const std::string& tag);

// Turns one API operation into one HTTP request: answered from the response cache when a fresh
// copy exists, otherwise sent through FHttpClient; the answer is checked, parsed, cached and
// delivered to the handler while the owner is still the running scene.
class ApiBaseTaskHelper {
public:
    // Verbose diagnostic lines (URLs, bodies); off at start-up.
    static bool s_bShowLog;

    // Returns the request id, or 0 when the answer comes from the cache or sending failed.
    // `owner` (may be null) must be the running scene when the answer is delivered;
    // `headers` may be null; `key` names the cache file and is ignored when cacheMinutes is 0.
    static int PrepareTask(bool force, unsigned int cacheMinutes, const std::string& key,
                           const std::string& url, const std::string& tag, const std::string& postData,
                           const std::vector<std::string>* headers, bool parseJson, const std::string& folder,
                           engine::Ref* owner, const ApiTaskHandler& handler, SessionStoreHook hook);

    // Fills `request`: URL, GET or POST by the body, the framework's response handler and the
    // CallbackPackage that the request owns.
    static void PackageRequest(FHttpRequest* request, unsigned int cacheMinutes, const std::string& url,
                               const std::string& tag, const std::string& key, const std::string& postData,
                               const std::vector<std::string>* headers, bool parseJson,
                               const std::string& folder, engine::Ref* owner, const ApiTaskHandler& handler,
                               SessionStoreHook hook);

    // Loads the response cache's info file; called once at start-up.
    static void InitCacheInfo();

    // The URL as the diagnostic lines show it: the value of every "password" query key masked.
    static std::string LogUrl(const std::string& url);
};
