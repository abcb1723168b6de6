#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <type_traits>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

// WeakRef's bookkeeping: shared by an engine object and the weak references to it, so that they
// can still ask after the object has gone. Freed with the last of them.
class WeakRefAnchor {
    friend class Ref;
    template <class T>
    friend class WeakRef;

    bool isObjectAlive() const { return m_objectAlive; }
    void hold() { m_holders.fetch_add(1, std::memory_order_relaxed); }
    void drop() {
        if (m_holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }

    WeakRefAnchor() = default;
    ~WeakRefAnchor() = default;

    std::atomic<unsigned> m_holders{1};  // the object, while it lives, and every weak reference
    bool m_objectAlive = true;
};

// Refers to an engine object (or to an interface one implements) without keeping it alive: get()
// answers null from the moment its last reference, the autorelease pool's included, is released.
// Make and read it on the engine's thread; copy and drop it on any. A RefPtr from get() keeps it.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* object) : m_object(object), m_anchor(object ? anchorOf(object) : nullptr) {
        if (!m_anchor) {
            m_object = nullptr;  // the object is already being destroyed
        }
    }
    template <class U>
    WeakRef(const RefPtr<U>& object) : WeakRef(object.get()) {}
    WeakRef(const WeakRef& other) : m_object(other.m_object), m_anchor(other.m_anchor) {
        if (m_anchor) {
            m_anchor->hold();
        }
    }
    WeakRef(WeakRef&& other) noexcept : m_object(other.m_object), m_anchor(other.m_anchor) {
        other.m_object = nullptr;
        other.m_anchor = nullptr;
    }
    ~WeakRef() {
        if (m_anchor) {
            m_anchor->drop();
        }
    }

    WeakRef& operator=(WeakRef other) noexcept {
        std::swap(m_object, other.m_object);
        std::swap(m_anchor, other.m_anchor);
        return *this;
    }

    T* get() const { return m_anchor && m_anchor->isObjectAlive() ? m_object : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = WeakRef(); }

private:
    static WeakRefAnchor* anchorOf(T* object) {
        if constexpr (std::is_base_of_v<Ref, T>) {
            return static_cast<Ref*>(object)->holdWeakRefAnchor();
        } else {
            Ref* engineObject = dynamic_cast<Ref*>(object);
            assert(engineObject && "weak references point at engine objects");
            return engineObject ? engineObject->holdWeakRefAnchor() : nullptr;
        }
    }

    T* m_object = nullptr;
    WeakRefAnchor* m_anchor = nullptr;  // one of its holders
};

}  // namespace engine
