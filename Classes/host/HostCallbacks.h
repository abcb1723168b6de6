#pragma once

#include <string>

#include "engine/base/Handler.h"

// The receivers of the host's asynchronous answers: one slot per kind, filled by the bridge
// function that starts the work and fired by the matching entry point on the engine's thread.
// A new registration replaces the old one; an empty slot makes its entry point do nothing.
// Slots do not own their targets: a target that goes away first calls forgetTarget(this).
class HostCallbacks {
public:
    using VolumeHandler = engine::Handler<int>;
    using PreparedHandler = engine::Handler<int, int>;
    using TimeHandler = engine::Handler<int>;  // seconds of playback
    using SignInHandler = engine::Handler<bool, const std::string&, const std::string&>;

    static HostCallbacks& getInstance();

    void setVolumeHandler(VolumeHandler handler) { m_volume = std::move(handler); }
    void setPlayerHandlers(PreparedHandler prepared, TimeHandler time);
    void setSignInHandler(SignInHandler handler) { m_signIn = std::move(handler); }

    void fireVolume(int volume) const { m_volume(volume); }
    void firePrepared(int first, int second) const { m_prepared(first, second); }
    void fireTime(int seconds) const { m_time(seconds); }
    void fireSignIn(bool success, const std::string& first, const std::string& second) const {
        m_signIn(success, first, second);
    }

    void forgetTarget(const engine::Ref* target);  // empties every slot aimed at it
    void clear();

private:
    HostCallbacks() = default;

    VolumeHandler m_volume;
    PreparedHandler m_prepared;
    TimeHandler m_time;
    SignInHandler m_signIn;
};
