#pragma once

#include <functional>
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

// The one create() of engine objects: constructs a T, runs its initialiser on it (an init member
// of T or of a base, or a callable taking a T&) with the arguments and hands the object to the
// autorelease pool; null, with the object freed, when the initialiser refuses.
//     Label* label = engine::create<Label>(&Label::initWithString, text, font, size, box, h, v);
//     Sprite* sprite = engine::create<Sprite>([&](Sprite& s) { return s.initWithFile(name, rect); });
template <class T, class Initialiser, class... Args>
T* create(Initialiser&& initialise, Args&&... args) {
    T* object = new T();
    if (!std::invoke(std::forward<Initialiser>(initialise), *object, std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
