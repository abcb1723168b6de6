#include "engine/scheduler/ActionManager.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        return;
    }
    TargetActions* entry = findTarget(target);
    if (!entry) {
        m_targets.push_back(std::make_unique<TargetActions>());
        entry = m_targets.back().get();
        entry->target = target;
        entry->paused = paused;
    }
    entry->actions.push_back({RefPtr<Action>(action), false});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (auto& entry : m_targets) {
        for (auto& running : entry->actions) {
            if (running.action.get() == action && !running.removed) {
                running.removed = true;
                action->stop();
            }
        }
    }
    removeFinished();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (TargetActions* entry = findTarget(target)) {
        for (auto& running : entry->actions) {
            if (!running.removed && running.action->getTag() == tag) {
                running.removed = true;
                running.action->stop();
                break;
            }
        }
    }
    removeFinished();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (TargetActions* entry = findTarget(target)) {
        entry->removed = true;
        for (auto& running : entry->actions) {
            if (!running.removed) {
                running.removed = true;
                running.action->stop();
            }
        }
    }
    removeFinished();
}

void ActionManager::removeAllActions() {
    for (auto& entry : m_targets) {
        removeAllActionsFromTarget(entry->target);
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (TargetActions* entry = findTarget(target)) {
        for (const auto& running : entry->actions) {
            if (!running.removed && running.action->getTag() == tag) {
                return running.action.get();
            }
        }
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    TargetActions* entry = findTarget(target);
    if (!entry) {
        return 0;
    }
    return static_cast<unsigned>(
        std::count_if(entry->actions.begin(), entry->actions.end(),
                      [](const RunningAction& running) { return !running.removed; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (TargetActions* entry = findTarget(target)) {
        entry->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetActions* entry = findTarget(target)) {
        entry->paused = false;
    }
}

void ActionManager::update(float dt) {
    ++m_updateDepth;
    size_t targetCount = m_targets.size();
    for (size_t targetIndex = 0; targetIndex < targetCount; ++targetIndex) {
        TargetActions* entry = m_targets[targetIndex].get();
        // Actions added while stepping start with the next frame.
        size_t actionCount = entry->actions.size();
        for (size_t actionIndex = 0; actionIndex < actionCount; ++actionIndex) {
            if (entry->paused || entry->removed) {
                break;
            }
            if (entry->actions[actionIndex].removed) {
                continue;
            }
            RefPtr<Action> action = entry->actions[actionIndex].action;
            RefPtr<Node> keepTargetAlive(entry->target);
            action->step(dt);
            if (!entry->actions[actionIndex].removed && action->isDone()) {
                entry->actions[actionIndex].removed = true;
                action->stop();
            }
        }
    }
    --m_updateDepth;
    removeFinished();
}

ActionManager::TargetActions* ActionManager::findTarget(const Node* target) const {
    for (const auto& entry : m_targets) {
        if (entry->target == target && !entry->removed) {
            return entry.get();
        }
    }
    return nullptr;
}

void ActionManager::removeFinished() {
    if (m_updateDepth > 0) {
        return;
    }
    for (auto& entry : m_targets) {
        auto& actions = entry->actions;
        actions.erase(std::remove_if(actions.begin(), actions.end(),
                                     [](const RunningAction& running) { return running.removed; }),
                      actions.end());
    }
    m_targets.erase(
        std::remove_if(m_targets.begin(), m_targets.end(),
                       [](const auto& entry) { return entry->removed || entry->actions.empty(); }),
        m_targets.end());
}

}  // namespace engine
