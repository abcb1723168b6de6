#pragma once

#include <json/value.h>

#include <string>

#include "framework/ApiBaseTaskHelper.h"

// Base of the session store: the object the API framework's session-store hook belongs to.
// s_DataBaseManager points at the session store from start-up on and is null outside it, so
// the framework can tell whether a store exists before it lets the hook see an answer. The
// store registers itself there and overrides onTaskDone; the framework names only this base.
class DataBaseManager {
public:
    static DataBaseManager* s_DataBaseManager;  // not owned: the application object owns the store

    virtual ~DataBaseManager();

    // The session-store hook: sees every answer before the screen; the result is the outcome
    // that is delivered and that decides caching. The base passes the outcome on unchanged.
    virtual API_STATE_TOKEN_DEF onTaskDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                           const std::string& tag);

protected:
    DataBaseManager() = default;
};
