#pragma once

#include <mutex>
#include <string>

#include "engine/base/Handler.h"

// The receivers of the host's asynchronous answers: one slot per kind, filled on the engine's
// thread by the bridge function that starts the work. An entry point takes the slot's handler
// when the host reports, on whatever thread that is, so the answer goes to the receiver that was
// registered then; it calls the handler on the engine's thread. A new registration replaces the
// old one; an empty slot, or a receiver that has gone since (handlers hold targets weakly), makes
// the answer call nothing.
class HostCallbacks {
public:
    using VolumeHandler = engine::Handler<int>;
    using PreparedHandler = engine::Handler<int, int>;
    using TimeHandler = engine::Handler<int>;  // seconds of playback
    using SignInHandler = engine::Handler<bool, const std::string&, const std::string&>;

    static HostCallbacks& getInstance();

    void setVolumeHandler(VolumeHandler handler);
    void setPlayerHandlers(PreparedHandler prepared, TimeHandler time);
    void setSignInHandler(SignInHandler handler);
    void clear();

    // Copies of the slots, for any thread; call them on the engine's thread only.
    VolumeHandler volumeHandler() const;
    PreparedHandler preparedHandler() const;
    TimeHandler timeHandler() const;
    SignInHandler signInHandler() const;

private:
    HostCallbacks() = default;

    mutable std::mutex m_mutex;  // the slots are filled on the engine's thread, read on the host's
    VolumeHandler m_volume;
    PreparedHandler m_prepared;
    TimeHandler m_time;
    SignInHandler m_signIn;
};
