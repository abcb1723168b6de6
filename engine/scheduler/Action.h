#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something that changes a node over time. The action manager steps it every frame until it
// is done. An action instance runs on one node at a time.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const;
    virtual void step(float dt);
    // Applies the state at progress t, 0 at the start and 1 at the end.
    virtual void update(float t);

    Node* getTarget() const { return m_target; }  // not owned: the manager drops the action with it
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Node* m_target = nullptr;
    int m_tag = kInvalidTag;
};

// An action with a duration; its progress is elapsed time over duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }

protected:
    explicit FiniteTimeAction(float duration) : m_duration(duration) {}
    float m_duration;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return m_elapsed; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}
    double m_elapsed = 0;
};

// Done in a single step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return m_done; }
    void step(float dt) override;

protected:
    ActionInstant() : FiniteTimeAction(0) {}
    bool m_done = false;
};

}  // namespace engine
