#pragma once

#include <array>
#include <cstring>
#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Identifies a handler (its target and member function), so that a timer or a registration
// can be found again and removed.
struct HandlerKey {
    const void* target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};

    bool operator==(const HandlerKey& other) const {
        return target == other.target && method == other.method;
    }
    bool operator!=(const HandlerKey& other) const { return !(*this == other); }
};

// The one way to wire a callback: a target object and one of its member functions.
// The handler does not own its target (the target usually owns the node that holds the
// handler); a call keeps the target alive until it returns, and whoever queues a call for
// later keeps a RefPtr to the target (see retainTarget()).
template <class... Args>
class Handler {
public:
    Handler() = default;

    template <class T>
    Handler(T* target, void (T::*method)(Args...)) : m_target(target) {
        static_assert(sizeof(method) <= sizeof(m_key.method), "member function pointer too large");
        if (!target || !method) {
            m_target = nullptr;
            return;
        }
        m_key.target = target;
        std::memcpy(m_key.method.data(), &method, sizeof(method));
        m_call = [target, method](Args... args) { (target->*method)(args...); };
    }

    explicit operator bool() const { return static_cast<bool>(m_call); }
    Ref* target() const { return m_target; }
    const HandlerKey& key() const { return m_key; }
    RefPtr<Ref> retainTarget() const { return RefPtr<Ref>(m_target); }

    void operator()(Args... args) const {
        if (!m_call) {
            return;
        }
        RefPtr<Ref> keepAlive(m_target);
        auto call = m_call;  // the call may replace this handler
        call(args...);
    }

private:
    Ref* m_target = nullptr;  // not owned
    HandlerKey m_key;
    std::function<void(Args...)> m_call;
};

}  // namespace engine
