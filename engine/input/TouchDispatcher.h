#pragma once

#include <map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"

namespace engine {

// Hands each touch to the registered delegates in priority order (lower first; equal
// priorities in registration order). A delegate that claims a touch and swallows keeps it
// from the delegates after it. Registering and removing while a touch is being handed out is
// safe: additions take part from the next touch event, removals at once.
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();

    // Delegates are engine objects: the dispatcher retains each while it is registered.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);
    bool isRegistered(const TouchDelegate* delegate) const;
    int priorityOf(const TouchDelegate* delegate) const;  // 0 when not registered

    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }

    // Touch events from the host, in design coordinates.
    void touchBegan(int id, const Point& location);
    void touchMoved(int id, const Point& location);
    void touchEnded(int id, const Point& location);
    void touchCancelled(int id, const Point& location);
    void cancelAllTouches();

    // The touch whose event is being handed out right now; null between events. A button that
    // fires on a touch's end reads where that touch began.
    const Touch* touchInDispatch() const { return m_touchInDispatch.get(); }

private:
    enum class Phase { Moved, Ended, Cancelled };
    struct Registration {
        TouchDelegate* delegate = nullptr;
        RefPtr<Ref> owner;  // keeps the delegate alive while registered
        int priority = 0;
        bool swallows = false;
        unsigned order = 0;
        bool removed = false;
        std::vector<int> claimedTouches;
    };

    void dispatchClaimed(int id, const Point& location, Phase phase);
    void sortRegistrations();
    void applyPendingChanges();
    Registration* find(const TouchDelegate* delegate);
    const Registration* find(const TouchDelegate* delegate) const;

    std::vector<Registration> m_registrations;
    std::vector<Registration> m_pendingAdditions;
    std::map<int, RefPtr<Touch>> m_activeTouches;
    RefPtr<Touch> m_touchInDispatch;
    unsigned m_nextOrder = 0;
    int m_dispatchDepth = 0;
    bool m_dispatchEvents = true;
};

// Hands the back and menu keys to every registered delegate, in registration order.
class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate);  // retained while registered
    void removeDelegate(KeypadDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const KeypadDelegate* delegate) const;

    void dispatchBackClicked();
    void dispatchMenuClicked();

private:
    struct Registration {
        KeypadDelegate* delegate;
        RefPtr<Ref> owner;
    };
    std::vector<Registration> m_registrations;
};

}  // namespace engine
