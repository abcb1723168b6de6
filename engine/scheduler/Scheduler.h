#pragma once

#include <memory>
#include <vector>

#include "engine/base/Handler.h"

namespace engine {

// Per-target timers. Targets are served in the order they first scheduled, timers of a target
// in the order they were scheduled, so a frame always runs callbacks in the same order.
// A timer fires at most once per update; its callback receives the time since it last fired.
// A target is named by its address as an engine object, as in HandlerKey; the timers of a
// target that goes without unscheduling them are dropped at the next update.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

    Scheduler();
    ~Scheduler();

    // `repeat` counts the firings after the first; `delay` postpones the first firing.
    // Scheduling a handler that is already scheduled only changes its interval.
    void schedule(const Handler<float>& handler, float interval, unsigned repeat, float delay, bool paused);
    void unschedule(const HandlerKey& key);
    void unscheduleAllForTarget(const Ref* target);
    void unscheduleAll();
    bool isScheduled(const HandlerKey& key) const;

    void pauseTarget(const Ref* target);
    void resumeTarget(const Ref* target);
    bool isTargetPaused(const Ref* target) const;

    void update(float dt);

private:
    struct Timer;
    struct TargetTimers;

    TargetTimers* findTarget(const Ref* target) const;
    Timer* findTimer(const HandlerKey& key) const;
    void removeFinished();

    std::vector<std::unique_ptr<TargetTimers>> m_targets;
    int m_updateDepth = 0;
};

}  // namespace engine
