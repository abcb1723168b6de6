#pragma once

#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scheduler/Action.h"

namespace engine {

class Node;

// Steps the running actions of every node once per frame. It does not own the nodes: a node
// removes its actions when it is destroyed.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, Node* target) const;
    unsigned numberOfRunningActionsInTarget(Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct RunningAction {
        RefPtr<Action> action;
        bool removed = false;
    };
    struct TargetActions {
        Node* target = nullptr;
        bool paused = false;
        bool removed = false;
        std::vector<RunningAction> actions;
    };

    TargetActions* findTarget(const Node* target) const;
    void removeFinished();

    std::vector<std::unique_ptr<TargetActions>> m_targets;
    int m_updateDepth = 0;
};

}  // namespace engine
