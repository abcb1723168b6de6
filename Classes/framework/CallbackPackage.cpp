/*
 * Settles one request's answer in a fixed order: hook, cache, then the running-scene check.
 * Because that check comes last, an answer for a screen already left still reaches the session
 * store and the cache.
 */
#include "framework/CallbackPackage.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/DataBaseManager.h"
#include "framework/TaskDataCache.h"

CallbackPackage::CallbackPackage(engine::Ref* owner, const ApiTaskHandler& handler, SessionStoreHook hook,
                                 const std::string& folder, const std::string& key, bool parseJson,
                                 unsigned int cacheMinutes)
    : m_owner(owner),
      m_target(handler.retainTarget()),
      m_handler(handler),
      m_hook(hook),
      m_folder(folder),
      m_key(key),
      m_parseJson(parseJson),
      m_cacheMinutes(cacheMinutes) {}

// An empty key, which clearKey() also leaves, means there is no copy to look for.
bool CallbackPackage::readOfflineCopy(std::string& body) const {
    return !m_key.empty() && TaskDataCache::InquireOfflineCopy(m_folder, m_key, body);
}

void CallbackPackage::doCallback(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                 const std::string& body, const std::string& tag) {
    if (DataBaseManager::s_DataBaseManager && m_hook) {
        // The hook's result replaces the outcome, so a refusal also prevents caching.
        outcome = (DataBaseManager::s_DataBaseManager->*m_hook)(outcome, json, tag);
    }
    // json.empty() is true for null, {} and [], so none of these is stored.
    if (outcome == API_STATE_SUCCESS && !m_key.empty() && !json.empty()) {
        TaskDataCache::StoreResponse(m_folder, m_key, body, m_cacheMinutes);
    }
    engine::Ref* runningScene = engine::Director::getInstance()->getRunningScene();
    if (m_owner && m_owner.get() != runningScene) {
        return;  // the screen that asked has been left
    }
    m_handler(outcome, json, tag);
}
