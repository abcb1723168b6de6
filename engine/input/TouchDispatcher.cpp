/*
 * Routes touches to registered delegates in priority order, and the back and menu keys to keypad
 * delegates. A touch is offered through touchBegan(); delegates that accept it have its id
 * recorded in their registration, and dispatchClaimed() sends later moves and the end or
 * cancellation by those ids. Delegates may add, remove or reprioritise registrations while being
 * called, so the touch list keeps its size and order as long as the dispatch depth is above zero,
 * and applyPendingChanges() catches up when the outermost dispatch returns.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

// The delegate interfaces do not derive from Ref, so dynamic_cast crosses over to the Ref base of
// the object implementing both. A delegate that is not an engine object breaks the precondition
// asserted here.
template <class Delegate>
Ref* ownerOf(Delegate* delegate) {
    Ref* owner = dynamic_cast<Ref*>(delegate);
    assert(owner && "input delegates are engine objects");
    return owner;
}

}  // namespace

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

// Does nothing for null or for a delegate already registered or waiting to be. One removed earlier
// in the running dispatch no longer counts as registered, so it can be added again and gets a
// fresh registration without its old claims.
void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate || isRegistered(delegate)) {
        return;
    }
    Registration registration;
    registration.delegate = delegate;
    registration.owner = ownerOf(delegate);
    registration.priority = priority;
    registration.swallows = swallowsTouches;
    registration.order = m_nextOrder++;
    // Growing the list now could invalidate the references and indexes of the running loop, so the
    // newcomer waits and is not offered the touch being dispatched.
    if (m_dispatchDepth > 0) {
        m_pendingAdditions.push_back(std::move(registration));
        return;
    }
    m_registrations.push_back(std::move(registration));
    sortRegistrations();
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    auto pending = std::find_if(m_pendingAdditions.begin(), m_pendingAdditions.end(),
                                [delegate](const Registration& r) { return r.delegate == delegate; });
    if (pending != m_pendingAdditions.end()) {
        m_pendingAdditions.erase(pending);
    }
    Registration* registration = find(delegate);
    if (!registration) {
        return;
    }
    // Only flagged here, since a dispatch may be walking the list. A flagged registration is
    // skipped at once, so its delegate gets no end or cancellation for touches it had claimed.
    registration->removed = true;
    applyPendingChanges();
}

void TouchDispatcher::removeAllDelegates() {
    m_pendingAdditions.clear();
    for (auto& registration : m_registrations) {
        registration.removed = true;
    }
    applyPendingChanges();
}

// During a dispatch the new priority is stored but the order stays; the sort in
// applyPendingChanges() puts it into effect.
void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    for (auto* list : {&m_registrations, &m_pendingAdditions}) {
        for (auto& registration : *list) {
            if (registration.delegate == delegate && !registration.removed) {
                registration.priority = priority;
            }
        }
    }
    if (m_dispatchDepth == 0) {
        sortRegistrations();
    }
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    if (find(delegate)) {
        return true;
    }
    return std::any_of(m_pendingAdditions.begin(), m_pendingAdditions.end(),
                       [delegate](const Registration& r) { return r.delegate == delegate; });
}

// Also answers 0 for an unknown delegate, which looks the same as a real priority of 0;
// isRegistered() tells them apart.
int TouchDispatcher::priorityOf(const TouchDelegate* delegate) const {
    if (const Registration* registration = find(delegate)) {
        return registration->priority;
    }
    for (const auto& registration : m_pendingAdditions) {
        if (registration.delegate == delegate) {
            return registration.priority;
        }
    }
    return 0;
}

// Offers a new touch to the delegates in order until one that swallows accepts it. With A at -1
// declining, B at 0 accepting and swallowing, and C at 1, A and B are asked and C never hears of
// the touch. Delegates that accept without swallowing let the walk go on, so several can claim one
// touch.
void TouchDispatcher::touchBegan(int id, const Point& location) {
    // Only new touches are held back; those already claimed still receive their moves and their
    // end.
    if (!m_dispatchEvents) {
        return;
    }
    RefPtr<Touch> touch = RefPtr<Touch>::adopt(new Touch(id, location));
    m_activeTouches[id] = touch;
    // A delegate may start another dispatch from its callback, so the outer touch is put back
    // afterwards, and the depth is a counter, not a flag.
    RefPtr<Touch> outerTouch = m_touchInDispatch;
    m_touchInDispatch = touch;
    ++m_dispatchDepth;
    for (size_t index = 0; index < m_registrations.size(); ++index) {
        Registration& registration = m_registrations[index];
        if (registration.removed) {
            continue;
        }
        // Holds the delegate's object through the call, even if the callback drops other
        // references to it.
        RefPtr<Ref> keepAlive = registration.owner;
        TouchDelegate* delegate = registration.delegate;
        bool swallows = registration.swallows;
        if (delegate->onTouchBegan(touch.get())) {
            // The registration may have been removed by the delegate itself.
            if (!m_registrations[index].removed) {
                m_registrations[index].claimedTouches.push_back(id);
            }
            if (swallows) {
                break;
            }
        }
    }
    --m_dispatchDepth;
    m_touchInDispatch = outerTouch;
    applyPendingChanges();
}

void TouchDispatcher::touchMoved(int id, const Point& location) {
    dispatchClaimed(id, location, Phase::Moved);
}

void TouchDispatcher::touchEnded(int id, const Point& location) {
    dispatchClaimed(id, location, Phase::Ended);
}

void TouchDispatcher::touchCancelled(int id, const Point& location) {
    dispatchClaimed(id, location, Phase::Cancelled);
}

// Works from a copy because each cancellation erases its entry from the active touches. A touch
// that a delegate's callback ends meanwhile is no longer found and is passed over.
void TouchDispatcher::cancelAllTouches() {
    std::vector<std::pair<int, Point>> touches;
    for (const auto& [id, touch] : m_activeTouches) {
        touches.emplace_back(id, touch->getLocation());
    }
    for (const auto& [id, location] : touches) {
        touchCancelled(id, location);
    }
}

void TouchDispatcher::dispatchClaimed(int id, const Point& location, Phase phase) {
    auto active = m_activeTouches.find(id);
    if (active == m_activeTouches.end()) {
        return;
    }
    RefPtr<Touch> touch = active->second;
    // An ending touch leaves the map before any delegate runs, so cancelAllTouches() called from a
    // callback does not deliver it a second time. The local RefPtr keeps the Touch alive.
    if (phase != Phase::Moved) {
        m_activeTouches.erase(active);
    }
    touch->moveTo(location);
    RefPtr<Touch> outerTouch = m_touchInDispatch;
    m_touchInDispatch = touch;
    ++m_dispatchDepth;
    for (size_t index = 0; index < m_registrations.size(); ++index) {
        Registration& registration = m_registrations[index];
        auto claim = std::find(registration.claimedTouches.begin(), registration.claimedTouches.end(), id);
        if (registration.removed || claim == registration.claimedTouches.end()) {
            continue;
        }
        // The claim goes before the callback, while the iterator is still valid, and a later touch
        // reusing this id starts unclaimed.
        if (phase != Phase::Moved) {
            registration.claimedTouches.erase(claim);
        }
        RefPtr<Ref> keepAlive = registration.owner;
        TouchDelegate* delegate = registration.delegate;
        bool swallows = registration.swallows;
        switch (phase) {
            case Phase::Moved:
                delegate->onTouchMoved(touch.get());
                break;
            case Phase::Ended:
                delegate->onTouchEnded(touch.get());
                break;
            case Phase::Cancelled:
                delegate->onTouchCancelled(touch.get());
                break;
        }
        if (swallows) {
            break;
        }
    }
    --m_dispatchDepth;
    m_touchInDispatch = outerTouch;
    applyPendingChanges();
}

// Lower priorities come first, and equal ones keep the order of registration: priorities 0, -1, 0
// give the second, the first, then the third.
void TouchDispatcher::sortRegistrations() {
    std::stable_sort(m_registrations.begin(), m_registrations.end(),
                     [](const Registration& left, const Registration& right) {
                         if (left.priority != right.priority) {
                             return left.priority < right.priority;
                         }
                         return left.order < right.order;
                     });
}

void TouchDispatcher::applyPendingChanges() {
    // A nested dispatch leaves the work to the outermost one, whose loop still indexes the list.
    if (m_dispatchDepth > 0) {
        return;
    }
    m_registrations.erase(std::remove_if(m_registrations.begin(), m_registrations.end(),
                                         [](const Registration& r) { return r.removed; }),
                          m_registrations.end());
    for (auto& registration : m_pendingAdditions) {
        m_registrations.push_back(std::move(registration));
    }
    m_pendingAdditions.clear();
    // Needed even with nothing added, since setPriority() may have changed values during the
    // dispatch.
    sortRegistrations();
}

TouchDispatcher::Registration* TouchDispatcher::find(const TouchDelegate* delegate) {
    for (auto& registration : m_registrations) {
        if (registration.delegate == delegate && !registration.removed) {
            return &registration;
        }
    }
    return nullptr;
}

const TouchDispatcher::Registration* TouchDispatcher::find(const TouchDelegate* delegate) const {
    return const_cast<TouchDispatcher*>(this)->find(delegate);
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (delegate && !isRegistered(delegate)) {
        m_registrations.push_back({delegate, RefPtr<Ref>(ownerOf(delegate))});
    }
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    m_registrations.erase(
        std::remove_if(m_registrations.begin(), m_registrations.end(),
                       [delegate](const Registration& r) { return r.delegate == delegate; }),
        m_registrations.end());
}

void KeypadDispatcher::removeAllDelegates() {
    m_registrations.clear();
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::any_of(m_registrations.begin(), m_registrations.end(),
                       [delegate](const Registration& r) { return r.delegate == delegate; });
}

// Calls delegates in order of registration, with no way for one to stop the key from reaching the
// next. The copy keeps the loop valid, the check against the live list skips a delegate that an
// earlier one removed, and one added meanwhile waits for the next key.
void KeypadDispatcher::dispatchBackClicked() {
    // A delegate may leave the stage (and unregister) while handling the key.
    std::vector<Registration> registrations = m_registrations;
    for (auto& registration : registrations) {
        if (isRegistered(registration.delegate)) {
            registration.delegate->keyBackClicked();
        }
    }
}

void KeypadDispatcher::dispatchMenuClicked() {
    std::vector<Registration> registrations = m_registrations;
    for (auto& registration : registrations) {
        if (isRegistered(registration.delegate)) {
            registration.delegate->keyMenuClicked();
        }
    }
}

}  // namespace engine
