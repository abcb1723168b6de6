/*
 * Ties an engine object's reference count to the lifetime of a pointer variable. Construction from
 * a raw pointer or another RefPtr retains, a move passes the reference on, and the destructor
 * releases. Assignment and reset() work by swapping, so the destructor of a temporary does their
 * releasing.
 */
#pragma once

#include <cstddef>
#include <utility>

namespace engine {

// Owning pointer to a reference-counted engine object: retains on acquire, releases on drop.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* object) : m_object(object) { retainObject(); }
    RefPtr(const RefPtr& other) : m_object(other.m_object) { retainObject(); }
    RefPtr(RefPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& other) : m_object(other.get()) {
        retainObject();
    }
    ~RefPtr() { releaseObject(); }

    // Taking the argument by value makes self-assignment harmless: the new object is retained
    // before the old one is released with the parameter.
    RefPtr& operator=(RefPtr other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }

    // Takes over a reference the caller already owns (a `new` object), without retaining.
    static RefPtr adopt(T* object) {
        RefPtr pointer;
        pointer.m_object = object;
        return pointer;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    operator T*() const { return m_object; }

    // The pointer is already null when the temporary releases the object, so a destructor that
    // looks back here finds nothing.
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& other) noexcept { std::swap(m_object, other.m_object); }

private:
    void retainObject() {
        if (m_object) {
            m_object->retain();
        }
    }
    void releaseObject() {
        if (m_object) {
            m_object->release();
        }
    }

    T* m_object = nullptr;
};

}  // namespace engine
