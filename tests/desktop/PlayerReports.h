#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "desktop/media/GstMediaPlayer.h"

// What the media player tests hear: every report in order, the state and the duration given with it.
class PlayerReports : public desktop::MediaPlayerListener {
public:
    void mediaPlayerReported(desktop::PlayerState state, int durationSeconds) override {
        states.push_back(state);
        durations.push_back(durationSeconds);
    }
    void clear() {
        states.clear();
        durations.clear();
    }
    bool saw(desktop::PlayerState state) const {
        return std::find(states.begin(), states.end(), state) != states.end();
    }

    std::vector<desktop::PlayerState> states;
    std::vector<int> durations;
};

// Real playback over loopback: lets the player deliver its events, in 20 ms slices, until `done`;
// false when `limit` of wall time has passed first.
inline bool pollUntil(desktop::GstMediaPlayer& player, const std::function<bool()>& done,
                      std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        player.pollEvents(std::chrono::milliseconds(20));
    }
    return true;
}
