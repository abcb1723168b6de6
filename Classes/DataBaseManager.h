#pragma once

// Base of the session store: the object the API framework's session-store hook belongs to.
// s_DataBaseManager points at the session store from start-up on and is null outside it, so
// the framework can tell whether a store exists before it lets the hook see an answer.
class DataBaseManager {
public:
    static DataBaseManager* s_DataBaseManager;  // not owned: the application object owns the store

    virtual ~DataBaseManager();

protected:
    DataBaseManager() = default;
};
