/*
 * Implements the concrete actions: moves, turns, scales, fades, tints, delays, callbacks, and the
 * containers that combine them. Interval actions read the node's state in startWithTarget() and
 * compute the value for a progress t in update(), so they must be started before they are updated.
 * Sequence and Spawn turn their own progress back into seconds and drive their children through
 * update() directly, bypassing the children's step(). RepeatForever instead steps its inner
 * action, because it needs the elapsed time to carry a remainder into the next round.
 */
#include "engine/scheduler/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {

// Slack in seconds for the containers: they rebuild the time from a float progress, so it can fall
// just short of the moment a child ends.
constexpr double kTimeEpsilon = 1e-5;

// Leaves the new action to the autorelease mechanism, so whoever wants to keep it must hold a
// reference, as the containers and the action manager do with RefPtr.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Rounds to the nearest step instead of cutting off: from 0 to 255 at t = 0.5 gives 127.5, stored
// as 128. The subtraction is done in float, so fading downwards works as well. t is expected
// within 0 to 1.
uint8_t interpolate(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(std::lround(from + (static_cast<float>(to) - from) * t));
}

}  // namespace

MoveBy* MoveBy::create(float duration, const Point& delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_previous = m_start;
}

void MoveBy::update(float t) {
    if (m_target) {
        // Whatever moved the node since the last update shifts the start by the same amount. With
        // a delta of 10 from 0, the node is put at 5 at t = 0.5; if something else moves it to 8,
        // the start becomes 3 and the move ends at 13.
        m_start = m_start + (m_target->getPosition() - m_previous);
        m_previous = m_start + m_delta * t;
        m_target->setPosition(m_previous);
    }
}

MoveTo* MoveTo::create(float duration, const Point& position) {
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The distance is known only now, since m_start has just been read from the node.
    m_delta = m_end - m_start;
}

// Unlike MoveBy, sets the position from the fixed start, so changes made by others are overwritten
// and the node still ends at m_end.
void MoveTo::update(float t) {
    if (m_target) {
        m_target->setPosition(m_start + m_delta * t);
    }
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
    m_previous = m_start;
}

void RotateBy::update(float t) {
    if (m_target) {
        // Same correction as in MoveBy::update(): turns made by others since the last update are
        // added to the start.
        m_start += m_target->getRotation() - m_previous;
        m_previous = m_start + m_delta * t;
        m_target->setRotation(m_previous);
    }
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // Brings the turn into the range above -180 up to 180 degrees. From 10 to 350 the difference
    // of 340 becomes -20, so the node ends at -10, the same direction as 350. A half turn always
    // goes the positive way.
    float difference = std::fmod(m_end - m_start, 360.0f);
    if (difference > 180) {
        difference -= 360;
    } else if (difference <= -180) {
        difference += 360;
    }
    m_delta = difference;
}

void RotateTo::update(float t) {
    if (m_target) {
        m_target->setRotation(m_start + m_delta * t);
    }
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}

void ScaleTo::update(float t) {
    if (m_target) {
        m_target->setScaleX(m_startX + m_deltaX * t);
        m_target->setScaleY(m_startY + m_deltaY * t);
    }
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleBy(duration, scaleX, scaleY));
}

// Here m_endX and m_endY are factors, so the deltas computed by ScaleTo are replaced: a start of 2
// and a factor of 1.5 give a delta of 1 and a final scale of 3. ScaleTo::update() then works
// unchanged.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    m_deltaX = m_startX * m_endX - m_startX;
    m_deltaY = m_startY * m_endY - m_startY;
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target) {
        m_target->setOpacity(interpolate(m_start, m_end, t));
    }
}

// Fades from the opacity the node has at the start, not from 0; a fully opaque node shows no
// change.
FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return autoreleased(new TintTo(duration, color));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getColor();
}

void TintTo::update(float t) {
    if (m_target) {
        m_target->setColor(Color3B(interpolate(m_start.r, m_end.r, t), interpolate(m_start.g, m_end.g, t),
                                   interpolate(m_start.b, m_end.b, t)));
    }
}

// Needs no update() of its own: the empty one from Action lets the time pass without touching the
// node.
DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

CallFunc* CallFunc::create(const Handler<>& handler) {
    return autoreleased(new CallFunc(handler));
}

void CallFunc::update(float) {
    m_handler();
}

CallFuncN* CallFuncN::create(const Handler<Node*>& handler) {
    return autoreleased(new CallFuncN(handler));
}

void CallFuncN::update(float) {
    if (m_target) {
        m_handler(m_target);
    }
}

namespace {

// A Sequence lasts as long as its children together; without children the total is 0 and it is
// done at its first step.
float totalDuration(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0;
    for (FiniteTimeAction* action : actions) {
        total += action->getDuration();
    }
    return total;
}

float longestDuration(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* action : actions) {
        longest = std::max(longest, action->getDuration());
    }
    return longest;
}

}  // namespace

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(totalDuration(actions)), m_actions(actions.begin(), actions.end()) {}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Sequence(actions));
}

// Children are not started here but in update(), each when its turn comes.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    // Only the child in progress needs stopping: earlier ones were stopped as they ended, later
    // ones never started.
    if (m_currentStarted && m_current < m_actions.size()) {
        m_actions[m_current]->stop();
    }
    m_currentStarted = false;
    ActionInterval::stop();
}

// Finishes every child whose end has been reached, then updates the one in progress. With
// durations 1 and 2, t = 0.5 means 1.5 seconds: the first child gets its final update, the second
// starts and is updated at 0.5 / 2 = 0.25.
void Sequence::update(float t) {
    double now = static_cast<double>(t) * m_duration;
    double start = 0;
    for (size_t index = 0; index < m_current; ++index) {
        start += m_actions[index]->getDuration();
    }
    // m_target turns null if a child's callback stops the sequence, which keeps the remaining
    // children from running.
    while (m_current < m_actions.size() && m_target) {
        FiniteTimeAction* action = m_actions[m_current].get();
        if (!m_currentStarted) {
            // Started only after the previous child has applied its end state, so a MoveTo, for
            // example, measures from where the node then stands.
            action->startWithTarget(m_target);
            m_currentStarted = true;
        }
        double duration = action->getDuration();
        // The t >= 1 test ends all children on the last update whatever the rounding. A child of
        // zero duration also ends here, so the division below never sees 0.
        if (now + kTimeEpsilon >= start + duration || t >= 1) {
            action->update(1);
            action->stop();
            ++m_current;
            m_currentStarted = false;
            start += duration;
            continue;
        }
        action->update(static_cast<float>((now - start) / duration));
        break;
    }
}

Spawn::Spawn(const std::vector<FiniteTimeAction*>& actions)
    : ActionInterval(longestDuration(actions)), m_actions(actions.begin(), actions.end()) {}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return autoreleased(new Spawn(actions));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Sized before any update() or stop(), which both index it by child.
    m_finished.assign(m_actions.size(), false);
    for (auto& action : m_actions) {
        action->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (size_t index = 0; index < m_actions.size(); ++index) {
        if (!m_finished[index]) {
            m_actions[index]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    double now = static_cast<double>(t) * m_duration;
    for (size_t index = 0; index < m_actions.size(); ++index) {
        if (m_finished[index]) {
            continue;
        }
        double duration = m_actions[index]->getDuration();
        // Shorter children end early: with durations 1 and 2 at t = 0.75, 1.5 seconds have passed,
        // so the first is finished for good and the second is at 0.75. A zero duration counts as
        // finished, which avoids dividing by it.
        bool finished = t >= 1 || now + kTimeEpsilon >= duration;
        m_actions[index]->update(finished ? 1.0f : static_cast<float>(now / duration));
        if (finished) {
            m_finished[index] = true;
            m_actions[index]->stop();
        }
    }
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return autoreleased(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    m_inner->step(dt);
    // A callback in the inner action may have stopped this one, leaving no node to restart on.
    if (m_inner->isDone() && m_target) {
        // Read before the restart, which sets the elapsed time back to 0. With a duration of 1, a
        // step of 0.3 from 0.9 leaves 0.2 for the next round, so the loop does not drift behind.
        double overflow = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->startWithTarget(m_target);
        if (overflow > 0) {
            m_inner->step(static_cast<float>(overflow));
        }
    }
}

}  // namespace engine
