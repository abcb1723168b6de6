#pragma once

#include <vector>

#include "engine/base/Ref.h"

// Stands for the player (the main scene's mini player, or the full player's node): the events
// the screens send it through the session's player-event handler, in order.
class PlayerEventProbe : public engine::Ref {
public:
    struct Event {
        bool fromHost;
        int state;
        int value;
        bool operator==(const Event& other) const {
            return fromHost == other.fromHost && state == other.state && value == other.value;
        }
    };
    void onEvent(bool fromHost, int state, int value) { events.push_back({fromHost, state, value}); }
    std::vector<Event> events;
};
