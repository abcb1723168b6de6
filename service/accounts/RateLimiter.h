#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "accounts/Clock.h"

namespace service {

// Allows at most `maxRequests` requests per key within a sliding window. Every request counts, also a
// refused one, so that a client that keeps hammering stays refused until it pauses for a window.
// Safe to use from several threads.
class RateLimiter {
public:
    RateLimiter(int maxRequests, int64_t windowMilliseconds, Clock clock);

    bool allow(const std::string& key);  // records the request; false when it is one too many

private:
    void forgetIdleKeys(int64_t now);

    int m_maxRequests;
    int64_t m_window;
    Clock m_clock;
    std::map<std::string, std::deque<int64_t>> m_requests;  // times of the requests in the window, per key
    int m_requestsSincePurge = 0;
    std::mutex m_lock;  // guards the records, for requests served side by side
};

}  // namespace service
