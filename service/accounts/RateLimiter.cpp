/*
 * Keeps a queue of request times per key, oldest first, and decides by its length once expired
 * times are dropped. Idle keys are swept out every kPurgeInterval calls, under the same lock.
 */
#include "accounts/RateLimiter.h"

#include <utility>

namespace service {

namespace {
constexpr int kPurgeInterval = 1000;
}

RateLimiter::RateLimiter(int maxRequests, int64_t windowMilliseconds, Clock clock)
    : m_maxRequests(maxRequests), m_window(windowMilliseconds), m_clock(std::move(clock)) {}

bool RateLimiter::allow(const std::string& key) {
    int64_t now = m_clock();
    std::lock_guard<std::mutex> guard(m_lock);
    if (++m_requestsSincePurge >= kPurgeInterval) {
        forgetIdleKeys(now);
    }
    std::deque<int64_t>& times = m_requests[key];
    // A request exactly one window old no longer counts.
    while (!times.empty() && times.front() <= now - m_window) {
        times.pop_front();
    }
    times.push_back(now);
    // A refused request is recorded too, but the record is capped so that it cannot grow without end.
    if (static_cast<int>(times.size()) > m_maxRequests + 1) {
        times.pop_front();
    }
    // With a limit of 3, the fourth request makes the size 4 and is refused; a fifth pushes out
    // the oldest and stays at 4.
    return static_cast<int>(times.size()) <= m_maxRequests;
}

void RateLimiter::forgetIdleKeys(int64_t now) {
    m_requestsSincePurge = 0;
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        if (it->second.empty() || it->second.back() <= now - m_window) {
            it = m_requests.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace service
