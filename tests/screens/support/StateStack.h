#pragma once

#include <vector>

#include "session/DataManager.h"

namespace screentest {

// The session's navigation stack, bottom first. The store only shows its top, so the entries are
// popped and pushed back: the stack is as it was afterwards.
inline std::vector<int> stateStackOf(DataManager& session) {
    std::vector<int> entries;
    while (session.getSizeofStateStack() > 0) {
        entries.insert(entries.begin(), session.getTopOfStateStack());
        session.popStateStack();
    }
    for (int entry : entries) {
        session.pushStateStack(entry);
    }
    return entries;
}

}  // namespace screentest
