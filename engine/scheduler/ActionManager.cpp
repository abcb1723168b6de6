/*
 * Keeps a list of running actions for each node and steps them in the order they were added.
 * Removal has two stages: an action is marked and stopped at once, while removeFinished() erases
 * marked slots and empty entries only when no walk over the lists is under way. m_updateDepth
 * counts the walks made by update() and removeAllActions(), so code run by an action can change
 * the lists without shifting the slots being stepped. Lookups skip whatever is marked, so callers
 * see a removal immediately.
 */
#include "engine/scheduler/ActionManager.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

// Starts the action right away, so it reads the node's state now and not at the first frame. The
// paused argument counts only for a node without an entry; otherwise the existing pause state
// stays. A null action or node is ignored.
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
                // Marked before stop(), so a removal triggered from inside stop() does not stop
                // the action twice.
                running.removed = true;
                action->stop();
            }
        }
    }
    removeFinished();
}

// Removes just the first match in the order of adding; later actions with the same tag keep
// running.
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
        // Hides the entry from findTarget(), so an action added to this node during the same
        // update gets a fresh entry instead of one about to be erased.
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
    // Entries are erased once every target has been stopped, not while the list is walked.
    ++m_updateDepth;
    for (size_t index = 0; index < m_targets.size(); ++index) {
        removeAllActionsFromTarget(m_targets[index]->target);
    }
    --m_updateDepth;
    removeFinished();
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
    // Entries created during the walk are appended past this count and wait for the next frame.
    size_t targetCount = m_targets.size();
    for (size_t targetIndex = 0; targetIndex < targetCount; ++targetIndex) {
        TargetActions* entry = m_targets[targetIndex].get();
        // Actions added while stepping start with the next frame.
        size_t actionCount = entry->actions.size();
        for (size_t actionIndex = 0; actionIndex < actionCount; ++actionIndex) {
            // Tested before each action, because the previous one may have paused the node or
            // removed its actions.
            if (entry->paused || entry->removed) {
                break;
            }
            if (entry->actions[actionIndex].removed) {
                continue;
            }
            // step() may add actions and reallocate the vector, so the action is held by its own
            // reference and its slot is looked up again by index afterwards.
            RefPtr<Action> action = entry->actions[actionIndex].action;
            // The step may drop the last other reference to the node; this one delays its
            // destruction until the action has finished with it.
            RefPtr<Node> keepTargetAlive(entry->target);
            action->step(dt);
            // An action removed during its own step has already been stopped.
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
    // Releasing the last reference to an action may destroy a node, whose destructor comes back
    // here: the released actions go only once the lists are whole again.
    std::vector<RefPtr<Action>> released;
    for (auto& entry : m_targets) {
        auto& actions = entry->actions;
        for (RunningAction& running : actions) {
            if (running.removed || entry->removed) {
                released.push_back(std::move(running.action));
                // Also marks slots that go only because their whole entry was removed; their
                // action pointer has just been moved out.
                running.removed = true;
            }
        }
        actions.erase(std::remove_if(actions.begin(), actions.end(),
                                     [](const RunningAction& running) { return running.removed; }),
                      actions.end());
    }
    // An entry without actions goes too, and the node's pause state goes with it.
    m_targets.erase(
        std::remove_if(m_targets.begin(), m_targets.end(),
                       [](const auto& entry) { return entry->removed || entry->actions.empty(); }),
        m_targets.end());
    released.clear();
}

}  // namespace engine
