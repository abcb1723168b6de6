/*
 * Defines the session-store pointer, which only the store it points at clears, and a hook that
 * changes nothing.
 */
#include "framework/DataBaseManager.h"

DataBaseManager* DataBaseManager::s_DataBaseManager = nullptr;

DataBaseManager::~DataBaseManager() {
    if (s_DataBaseManager == this) {
        s_DataBaseManager = nullptr;
    }
}

API_STATE_TOKEN_DEF DataBaseManager::onTaskDone(API_STATE_TOKEN_DEF outcome, const Json::Value&,
                                                const std::string&) {
    return outcome;
}
