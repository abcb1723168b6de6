#pragma once

#include <deque>
#include <mutex>

#include "screens/player/PlayerEvent.h"

// The player's events in the order they were raised: appended from any thread, taken out on the
// engine's thread. One mutex guards it; nothing is called while it is held.
class PlayerEventQueue {
public:
    // Why a preparing event (state 3) was raised: a new source, or a seek within the current one.
    enum class Cause { Other, Seek };

    // A stopped event raised by the user interface (nothing may play) first empties the queue;
    // the host's end of media does not, so that presses made after it stay.
    void push(const PlayerEvent& event, Cause cause = Cause::Other);
    // Takes the oldest event out; false when the queue is empty.
    bool pop(PlayerEvent& event, Cause& cause);
    // True while a preparing event for a new source waits: a song has been chosen since the
    // waiting events were raised.
    bool hasNewSourceWaiting() const;
    bool empty() const;

private:
    struct Entry {
        PlayerEvent event;
        Cause cause;
    };

    mutable std::mutex m_mutex;
    std::deque<Entry> m_entries;
};
