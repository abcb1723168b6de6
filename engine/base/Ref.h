#pragma once

#include <utility>
#include <vector>

namespace engine {

class WeakRefAnchor;
template <class T>
class WeakRef;

// Base of every engine object: reference counted. A new object starts with one reference
// owned by its creator; autorelease() hands that reference to the pool, which drops it at
// the end of the frame unless somebody retained the object meanwhile. A WeakRef refers to one
// without owning it.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();
    Ref* autorelease();
    unsigned referenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    template <class T>
    friend class WeakRef;
    WeakRefAnchor* holdWeakRefAnchor();  // null once the object is being destroyed
    void expireWeakRefs();

    unsigned m_referenceCount = 1;
    WeakRefAnchor* m_weakRefAnchor = nullptr;  // made for the first weak reference; one of its holders
};

// Holds the objects whose last reference is to be dropped at the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool& current();

    void add(Ref* object);
    void drain();  // releases every object added since the last drain
    bool contains(const Ref* object) const;

private:
    AutoreleasePool() = default;
    std::vector<Ref*> m_objects;
};

// create() for engine objects: constructs, runs init(args...) and autoreleases; null when
// init refuses. T::init must return bool.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
