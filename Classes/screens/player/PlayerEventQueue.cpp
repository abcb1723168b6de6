/*
 * Keeps the player's events in a deque and takes the same mutex in every method, so threads
 * raising events and the one applying them cannot meet in a half-changed queue.
 */
#include "screens/player/PlayerEventQueue.h"

#include <algorithm>

namespace {

constexpr int kStopped = 0;
constexpr int kPreparing = 3;

}  // namespace

void PlayerEventQueue::push(const PlayerEvent& event, Cause cause) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (event.getState() == kStopped && !event.isFromHost()) {
        m_entries.clear();
    }
    m_entries.push_back({event, cause});
}

bool PlayerEventQueue::pop(PlayerEvent& event, Cause& cause) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_entries.empty()) {
        return false;
    }
    // Both fields are copied out before pop_front destroys the entry.
    event = m_entries.front().event;
    cause = m_entries.front().cause;
    m_entries.pop_front();
    return true;
}

bool PlayerEventQueue::hasNewSourceWaiting() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& entry) {
        return entry.event.getState() == kPreparing && entry.cause != Cause::Seek;
    });
}

bool PlayerEventQueue::empty() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.empty();
}
