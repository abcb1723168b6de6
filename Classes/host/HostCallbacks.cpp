#include "host/HostCallbacks.h"

namespace {

template <class HandlerType>
void forgetIfAimedAt(HandlerType& handler, const engine::Ref* target) {
    if (handler && handler.target() == target) {
        handler = HandlerType();
    }
}

}  // namespace

HostCallbacks& HostCallbacks::getInstance() {
    static HostCallbacks instance;
    return instance;
}

void HostCallbacks::setPlayerHandlers(PreparedHandler prepared, TimeHandler time) {
    m_prepared = std::move(prepared);
    m_time = std::move(time);
}

void HostCallbacks::forgetTarget(const engine::Ref* target) {
    forgetIfAimedAt(m_volume, target);
    forgetIfAimedAt(m_prepared, target);
    forgetIfAimedAt(m_time, target);
    forgetIfAimedAt(m_signIn, target);
}

void HostCallbacks::clear() {
    m_volume = VolumeHandler();
    m_prepared = PreparedHandler();
    m_time = TimeHandler();
    m_signIn = SignInHandler();
}
