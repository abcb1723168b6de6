#include "engine/scheduler/Action.h"

#include <algorithm>

namespace engine {
namespace {

// Frame steps rarely add up to a duration exactly; a sliver below it counts as the end.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

void Action::startWithTarget(Node* target) {
    m_target = target;
}

void Action::stop() {
    m_target = nullptr;
}

bool Action::isDone() const {
    return true;
}

void Action::step(float) {}

void Action::update(float) {}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
}

bool ActionInterval::isDone() const {
    return m_elapsed + kTimeEpsilon >= m_duration;
}

void ActionInterval::step(float dt) {
    m_elapsed += dt;
    float progress = isDone() ? 1.0f : static_cast<float>(std::max(0.0, m_elapsed / m_duration));
    update(progress);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float) {
    m_done = true;
    update(1);
}

}  // namespace engine
