/*
 * Calls handlers at intervals, grouped by the target object in their key so that a target can be
 * paused or cleared as a whole. update() adds the frame time to each timer of an unpaused target
 * and calls those that are due. Unscheduling only marks a timer; removeFinished() erases marked
 * timers and empty targets once m_updateDepth is back to 0, so callbacks may schedule and
 * unschedule during an update.
 */
#include "engine/scheduler/Scheduler.h"

#include <algorithm>

namespace engine {
namespace {

// Absorbs the rounding of many small frame steps adding up to an interval.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

// One scheduled handler. elapsed counts towards delay while waitingForDelay is set, and towards
// interval after that.
struct Scheduler::Timer {
    Handler<float> handler;
    double interval = 0;
    double delay = 0;
    // Firings after the first one: 0 fires once, 2 fires three times.
    unsigned repeat = kRepeatForever;
    double elapsed = 0;
    unsigned timesFired = 0;
    bool waitingForDelay = false;
    bool removed = false;
};

struct Scheduler::TargetTimers {
    const Ref* target = nullptr;
    bool paused = false;
    std::vector<std::unique_ptr<Timer>> timers;
};

// Defined here, where Timer and TargetTimers are complete types, as destroying a unique_ptr to
// them requires.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(const Handler<float>& handler, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!handler) {
        return;
    }
    // A handler already scheduled just takes the new interval; its elapsed time, repeat count and
    // delay stay as they are.
    if (Timer* existing = findTimer(handler.key())) {
        existing->interval = interval;
        return;
    }
    TargetTimers* target = findTarget(handler.key().target);
    if (!target) {
        m_targets.push_back(std::make_unique<TargetTimers>());
        target = m_targets.back().get();
        target->target = handler.key().target;
        // The paused argument counts only for a target without timers; otherwise the target's
        // current state applies to the new timer too.
        target->paused = paused;
    }
    auto timer = std::make_unique<Timer>();
    timer->handler = handler;
    timer->interval = std::max(0.0f, interval);
    timer->delay = std::max(0.0f, delay);
    timer->repeat = repeat;
    timer->waitingForDelay = delay > 0;
    target->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const HandlerKey& key) {
    if (Timer* timer = findTimer(key)) {
        timer->removed = true;
    }
    removeFinished();
}

void Scheduler::unscheduleAllForTarget(const Ref* target) {
    if (TargetTimers* entry = findTarget(target)) {
        for (auto& timer : entry->timers) {
            timer->removed = true;
        }
    }
    removeFinished();
}

void Scheduler::unscheduleAll() {
    for (auto& entry : m_targets) {
        for (auto& timer : entry->timers) {
            timer->removed = true;
        }
    }
    removeFinished();
}

bool Scheduler::isScheduled(const HandlerKey& key) const {
    return findTimer(key) != nullptr;
}

void Scheduler::pauseTarget(const Ref* target) {
    // The state lives in the entry, so pausing a target without timers has no effect and is not
    // remembered.
    if (TargetTimers* entry = findTarget(target)) {
        entry->paused = true;
    }
}

void Scheduler::resumeTarget(const Ref* target) {
    if (TargetTimers* entry = findTarget(target)) {
        entry->paused = false;
    }
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    TargetTimers* entry = findTarget(target);
    return entry && entry->paused;
}

void Scheduler::update(float dt) {
    ++m_updateDepth;
    // Timers and targets added by callbacks during this update wait for the next one.
    size_t targetCount = m_targets.size();
    for (size_t targetIndex = 0; targetIndex < targetCount; ++targetIndex) {
        // This pointer survives growth of m_targets, because the entries are allocated separately
        // and none is erased during an update.
        TargetTimers* entry = m_targets[targetIndex].get();
        size_t timerCount = entry->timers.size();
        // The pause flag is tested before each timer, so a callback that pauses its own target
        // holds back the timers after it.
        for (size_t timerIndex = 0; timerIndex < timerCount && !entry->paused; ++timerIndex) {
            Timer* timer = entry->timers[timerIndex].get();
            if (!timer->handler) {
                timer->removed = true;  // its target went without unscheduling it
            }
            if (timer->removed) {
                continue;
            }
            timer->elapsed += dt;
            // The delay replaces the first interval and is not added to it: a delay of 2 with an
            // interval of 0.5 fires at 2, 2.5 and 3 seconds.
            double due = timer->waitingForDelay ? timer->delay : timer->interval;
            if (timer->elapsed + kTimeEpsilon < due) {
                continue;
            }
            float sinceLastFiring = static_cast<float>(timer->elapsed);
            // The surplus counts towards the next firing, which keeps the average rate: at an
            // interval of 0.1, firing at 0.12 leaves 0.02. Firing at 0.35 would leave 0.25, more
            // than an interval, so the check below drops it. An interval of 0 fires once per
            // update.
            timer->elapsed = std::max(0.0, timer->elapsed - due);
            if (timer->elapsed >= timer->interval) {
                timer->elapsed = 0;  // no burst of firings after a long frame
            }
            timer->waitingForDelay = false;
            ++timer->timesFired;
            if (timer->repeat != kRepeatForever && timer->timesFired > timer->repeat) {
                // Marked before the last call, so the callback can already schedule the same
                // handler again as a new timer.
                timer->removed = true;
            }
            Handler<float> handler = timer->handler;  // the callback may unschedule it
            handler(sinceLastFiring);
        }
    }
    --m_updateDepth;
    removeFinished();
}

Scheduler::TargetTimers* Scheduler::findTarget(const Ref* target) const {
    for (const auto& entry : m_targets) {
        if (entry->target == target) {
            return entry.get();
        }
    }
    return nullptr;
}

Scheduler::Timer* Scheduler::findTimer(const HandlerKey& key) const {
    TargetTimers* entry = findTarget(key.target);
    if (!entry) {
        return nullptr;
    }
    for (const auto& timer : entry->timers) {
        // Marked timers do not match, so a handler unscheduled and scheduled again within one
        // update gets a new timer with fresh counts.
        if (!timer->removed && timer->handler.key() == key) {
            return timer.get();
        }
    }
    return nullptr;
}

// Called after each removal, but leaves the lists alone during update(), which still walks them by
// index and sweeps at its end.
void Scheduler::removeFinished() {
    if (m_updateDepth > 0) {
        return;
    }
    for (auto& entry : m_targets) {
        auto& timers = entry->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->removed; }),
                     timers.end());
    }
    // A target without timers loses its entry, and its pause state with it.
    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(),
                                   [](const auto& entry) { return entry->timers.empty(); }),
                    m_targets.end());
}

}  // namespace engine
