#pragma once

#include <array>
#include <cstring>
#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"

namespace engine {

// Identifies a handler (its target and member function), so that a timer or a registration
// can be found again and removed. The target is named by its address as an engine object: a
// class whose engine base is not its first base has another address as itself.
struct HandlerKey {
    const Ref* target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};

    bool operator==(const HandlerKey& other) const {
        return target == other.target && method == other.method;
    }
    bool operator!=(const HandlerKey& other) const { return !(*this == other); }
};

// The one way to wire a callback: a target object and one of its member functions.
// The handler does not keep its target alive (the target usually owns the node that holds the
// handler) and calls nothing once the target has gone. A call keeps the target alive until it
// returns, and whoever queues a call for later keeps a RefPtr to the target (see retainTarget()).
template <class... Args>
class Handler {
public:
    Handler() = default;

    template <class T>
    Handler(T* target, void (T::*method)(Args...)) {
        static_assert(sizeof(method) <= sizeof(m_key.method), "member function pointer too large");
        if (!target || !method) {
            return;
        }
        m_target = WeakRef<Ref>(target);
        m_key.target = target;
        std::memcpy(m_key.method.data(), &method, sizeof(method));
        m_call = [target, method](Args... args) { (target->*method)(args...); };
    }

    explicit operator bool() const { return m_call && m_target; }  // false once the target has gone
    Ref* target() const { return m_target.get(); }                 // null once it has gone
    const HandlerKey& key() const { return m_key; }
    RefPtr<Ref> retainTarget() const { return RefPtr<Ref>(m_target.get()); }

    void operator()(Args... args) const {
        RefPtr<Ref> keepAlive(m_target.get());
        if (!keepAlive) {
            return;
        }
        auto call = m_call;  // the call may replace this handler
        call(args...);
    }

private:
    WeakRef<Ref> m_target;
    HandlerKey m_key;
    std::function<void(Args...)> m_call;
};

}  // namespace engine
