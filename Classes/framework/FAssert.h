#pragma once

#include "engine/base/Log.h"

// Logs an assertion message naming the source file, function and line when `condition` is
// false, and lets the caller carry on; answers the condition so a screen can skip work.
//   if (!F_ASSERT(table, "songTable is missing")) return;
#define F_ASSERT(condition, message) \
    FAssertLog(static_cast<bool>(condition), #condition, message, __FILE__, __func__, __LINE__)

inline bool FAssertLog(bool holds, const char* expression, const char* message, const char* file,
                       const char* function, int line) {
    if (!holds) {
        engine::log("Assert failed: %s (%s) at %s, %s:%d", message, expression, file, function, line);
    }
    return holds;
}
