#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/base/WeakRef.h"

namespace engine {

void Ref::retain() {
    assert(m_referenceCount > 0);
    ++m_referenceCount;
}

void Ref::release() {
    assert(m_referenceCount > 0);
    if (--m_referenceCount == 0) {
        expireWeakRefs();  // weak references read null from here on, through the destructors
        delete this;
    }
}

Ref::~Ref() {
    expireWeakRefs();  // for an object deleted without its last release()
}

WeakRefAnchor* Ref::holdWeakRefAnchor() {
    if (m_referenceCount == 0) {
        return nullptr;
    }
    if (!m_weakRefAnchor) {
        m_weakRefAnchor = new WeakRefAnchor();
    }
    m_weakRefAnchor->hold();
    return m_weakRefAnchor;
}

void Ref::expireWeakRefs() {
    if (m_weakRefAnchor) {
        m_weakRefAnchor->m_objectAlive = false;
        m_weakRefAnchor->drop();
        m_weakRefAnchor = nullptr;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    m_objects.push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects that autorelease others in their destructors: take the
    // list first so those land in the next drain instead of invalidating this loop.
    std::vector<Ref*> objects;
    objects.swap(m_objects);
    for (Ref* object : objects) {
        object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace engine
