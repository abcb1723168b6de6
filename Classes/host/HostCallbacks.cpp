/*
 * Guards a single set of handler slots with one mutex. Setters move a handler in, getters copy it
 * out, and no handler is called here, so the lock is held only for the exchange.
 */
#include "host/HostCallbacks.h"

HostCallbacks& HostCallbacks::getInstance() {
    static HostCallbacks instance;
    return instance;
}

void HostCallbacks::setVolumeHandler(VolumeHandler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_volume = std::move(handler);
}

void HostCallbacks::setPlayerHandlers(PreparedHandler prepared, TimeHandler time) {
    // One lock covers both slots, so no reader comes between the two assignments.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_prepared = std::move(prepared);
    m_time = std::move(time);
}

void HostCallbacks::setSignInHandler(SignInHandler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signIn = std::move(handler);
}

void HostCallbacks::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_volume = VolumeHandler();
    m_prepared = PreparedHandler();
    m_time = TimeHandler();
    m_signIn = SignInHandler();
}

HostCallbacks::VolumeHandler HostCallbacks::volumeHandler() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is complete before the lock is released. The caller runs it with the mutex free, so
    // a handler may register another.
    return m_volume;
}

HostCallbacks::PreparedHandler HostCallbacks::preparedHandler() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_prepared;
}

HostCallbacks::TimeHandler HostCallbacks::timeHandler() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_time;
}

HostCallbacks::SignInHandler HostCallbacks::signInHandler() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_signIn;
}
