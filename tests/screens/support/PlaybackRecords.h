#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "session/DataManager.h"
#include "tests/support/JniHelperTestHost.h"

namespace screentest {

// The stream addresses the recording host was asked to play, in order.
inline std::vector<std::string> playedAddresses(const engine::JniHelperTestHost& host) {
    std::vector<std::string> addresses;
    for (const auto& call : host.callsTo("setMediaPlayerDataSource")) {
        addresses.push_back(call.args.at(0).asString());
    }
    return addresses;
}

// The product codes of the first `count` songs of the now-playing list, every song by default.
inline std::vector<std::string> nowPlayingHead(const DataManager& session,
                                               size_t count = std::numeric_limits<size_t>::max()) {
    std::vector<std::string> codes;
    for (size_t i = 0; i < count && i < session.getSizeofNowPlayingList(); ++i) {
        codes.push_back(session.getNowPlayingListByIndex(i).productCode);
    }
    return codes;
}

}  // namespace screentest
