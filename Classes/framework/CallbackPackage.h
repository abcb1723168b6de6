#pragma once

#include <json/value.h>

#include <string>

#include "engine/base/RefPtr.h"
#include "framework/ApiBaseTaskHelper.h"
#include "framework/FHttpRequest.h"

// Who is called back for one API request and how its answer is cached. The request owns it.
// It keeps the owner and the handler's target alive while the request is pending, so the
// answer never reaches a freed object and the owner gate never compares a stale pointer.
class CallbackPackage : public FHttpRequestUserData {
public:
    CallbackPackage(engine::Ref* owner, const ApiTaskHandler& handler, SessionStoreHook hook,
                    const std::string& folder, const std::string& key, bool parseJson,
                    unsigned int cacheMinutes);

    // Lets the session-store hook decide the outcome, stores a good answer in the cache, and
    // calls the handler while the owner (when set) is still the running scene.
    void doCallback(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& body,
                    const std::string& tag);

    // The body the cache holds for this request whatever its age; false when there is none.
    bool readOfflineCopy(std::string& body) const;

    void clearKey() { m_key.clear(); }  // a cached answer is not stored again
    const std::string& getKey() const { return m_key; }
    bool isParseJson() const { return m_parseJson; }

private:
    engine::RefPtr<engine::Ref> m_owner;   // must be the running scene at delivery; may be null
    engine::RefPtr<engine::Ref> m_target;  // the handler's target
    ApiTaskHandler m_handler;
    SessionStoreHook m_hook;
    std::string m_folder;
    std::string m_key;  // cache file name; empty when the answer is not to be cached
    bool m_parseJson;
    unsigned int m_cacheMinutes;  // 0: never cached
};
