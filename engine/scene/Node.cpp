/*
 * Keeps the scene tree and carries stage events, colour, opacity and drawing down it. A parent
 * retains its children, and a child points back without owning. Joining a running parent enters
 * the child at once; leaving exits it, then optionally cleans it up. Actions and timers live in
 * the director's managers, keyed by the node, and are paused whenever the node is off the stage.
 * Sorting is put off until the order of children is needed.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/ActionManager.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
namespace {

// One counter serves all nodes, so a later insertion or reorder gets a higher number than the
// earlier ones, whichever parent it happens under.
unsigned nextOrderOfArrival() {
    static unsigned counter = 0;
    return ++counter;
}

Scheduler& scheduler() {
    return *Director::getInstance()->getScheduler();
}
ActionManager& actionManager() {
    return *Director::getInstance()->getActionManager();
}

constexpr float kPi = 3.14159265358979323846f;

}  // namespace

Node::Node() = default;

Node::~Node() {
    // The managers refer to this node as a target, so its entries go before the memory does.
    actionManager().removeAllActionsFromTarget(this);
    scheduler().unscheduleAllForTarget(this);
    for (Node* child : m_children) {
        // A child held elsewhere outlives its parent, so its back pointer is cleared before the
        // release.
        child->m_parent = nullptr;
        child->release();
    }
}

Node* Node::create() {
    return engine::create<Node>(&Node::init);
}

bool Node::init() {
    return true;
}

void Node::addChild(Node* child) {
    // The shorter overloads fill in the child's own z and tag and let null through, so the check
    // in the last overload handles it.
    addChild(child, child ? child->m_zOrder : 0);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->m_tag : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    assert(child && "a null child cannot be added");
    assert(!child->m_parent && "the child already has a parent");
    // With asserts compiled out, a null child or one that already has a parent is ignored.
    if (!child || child->m_parent) {
        return;
    }
    // Balanced by the release in detachChild or in the destructor.
    child->retain();
    child->m_tag = tag;
    insertChild(child, zOrder);
    child->m_parent = this;
    // The inherited opacity and colour are in place before onEnter runs, so the child's handlers
    // see the displayed values.
    if (m_cascadeOpacity) {
        child->updateDisplayedOpacity(m_displayedOpacity);
    }
    if (m_cascadeColor) {
        child->updateDisplayedColor(m_displayedColor);
    }
    // The parent's own onEnter has already run, so the child gets both stage events here.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    child->m_zOrder = zOrder;
    child->m_orderOfArrival = nextOrderOfArrival();
    m_children.push_back(child);
    m_childrenNeedSorting = true;
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) {
        m_parent->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child && std::find(m_children.begin(), m_children.end(), child) != m_children.end()) {
        detachChild(child, cleanup);
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is read afresh each round, so a child added by an exit handler is removed as well.
    while (!m_children.empty()) {
        detachChild(m_children.back(), cleanup);
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    // The child exits while it still has its parent and its place in the list. Its release comes
    // last because it may destroy the child.
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    child->m_parent = nullptr;
    m_children.erase(std::find(m_children.begin(), m_children.end(), child));
    child->release();
}

void Node::reorderChild(Node* child, int zOrder) {
    if (child && child->m_parent == this) {
        child->m_zOrder = zOrder;
        // A fresh arrival number puts the child after its siblings of the same z, even when its z
        // has not changed.
        child->m_orderOfArrival = nextOrderOfArrival();
        m_childrenNeedSorting = true;
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children) {
        if (child->m_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return m_children;
}

// Const because it changes only the mutable list order and flag. std::sort does not keep equal
// elements in order, so arrival breaks ties: (z 0, arrival 5), (z -1, arrival 7), (z 0, arrival 3)
// becomes (-1, 7), (0, 3), (0, 5).
void Node::sortChildrenIfNeeded() const {
    if (!m_childrenNeedSorting) {
        return;
    }
    std::sort(m_children.begin(), m_children.end(), [](const Node* left, const Node* right) {
        if (left->m_zOrder != right->m_zOrder) {
            return left->m_zOrder < right->m_zOrder;
        }
        return left->m_orderOfArrival < right->m_orderOfArrival;
    });
    m_childrenNeedSorting = false;
}

void Node::setPosition(const Point& position) {
    m_position = position;
}

void Node::setAnchorPoint(const Point& anchor) {
    m_anchorPoint = anchor;
}

Point Node::getAnchorPointInPoints() const {
    return Point(m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height);
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPointForPosition = ignore;
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
}

void Node::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
}

void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
}

// A rotated node gets the upright rectangle around its transformed corners.
Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// Points go through the steps from last to first: anchor to the origin, scale, rotate, move into
// place. With size 100x50, anchor (0.5, 0.5), position (200, 100), scale 2 and no rotation, corner
// (0, 0) goes to (-50, -25), then (-100, -50), then (100, 50).
AffineTransform Node::nodeToParentTransform() const {
    Point anchor = getAnchorPointInPoints();
    Point origin = m_position;
    if (m_ignoreAnchorPointForPosition) {
        // Adding the anchor back cancels the final shift, so at scale 1 without rotation the
        // lower-left corner lands on the position.
        origin = origin + anchor;
    }
    return AffineTransform::identity()
        .translated(origin.x, origin.y)
        .rotated(-m_rotation * kPi / 180.0f)
        .scaled(m_scaleX, m_scaleY)
        .translated(-anchor.x, -anchor.y);
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform transform = nodeToParentTransform();
    // Each step goes one parent up, so the node's own transform applies first and the root's last.
    for (const Node* ancestor = m_parent; ancestor; ancestor = ancestor->m_parent) {
        transform = transform.then(ancestor->nodeToParentTransform());
    }
    return transform;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Point Node::convertToNodeSpace(const Point& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(const Point& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

void Node::setVisible(bool visible) {
    m_visible = visible;
}

void Node::setOpacity(uint8_t opacity) {
    m_realOpacity = opacity;
    // A parent that does not cascade counts as 255, which leaves the node's own opacity unchanged.
    updateDisplayedOpacity(m_parent && m_parent->m_cascadeOpacity ? m_parent->m_displayedOpacity : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow a byte, and the division rounds down:
    // 128 under a parent at 128 gives 16384 / 255 = 64.
    m_displayedOpacity = static_cast<uint8_t>(m_realOpacity * parentOpacity / 255);
    if (m_cascadeOpacity) {
        for (Node* child : m_children) {
            child->updateDisplayedOpacity(m_displayedOpacity);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    m_cascadeOpacity = enabled;
    for (Node* child : m_children) {
        // Switching the cascade off passes 255, which returns the children to their own opacity.
        child->updateDisplayedOpacity(enabled ? m_displayedOpacity : 255);
    }
}

void Node::setColor(const Color3B& color) {
    m_realColor = color;
    updateDisplayedColor(m_parent && m_parent->m_cascadeColor ? m_parent->m_displayedColor
                                                              : Color3B::white());
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // The same scaling as for opacity, channel by channel, with white as the neutral parent
    // colour.
    m_displayedColor = Color3B(static_cast<uint8_t>(m_realColor.r * parentColor.r / 255),
                               static_cast<uint8_t>(m_realColor.g * parentColor.g / 255),
                               static_cast<uint8_t>(m_realColor.b * parentColor.b / 255));
    if (m_cascadeColor) {
        for (Node* child : m_children) {
            child->updateDisplayedColor(m_displayedColor);
        }
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    m_cascadeColor = enabled;
    for (Node* child : m_children) {
        child->updateDisplayedColor(enabled ? m_displayedColor : Color3B::white());
    }
}

void Node::onEnter() {
    // Children may be added or removed by their own onEnter: iterate over a retained copy.
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (auto& child : children) {
        // A sibling's handler may have detached this child since the copy was made.
        if (child->m_parent == this) {
            child->onEnter();
        }
    }
    // Children enter before their parent counts as running, and its timers and actions resume
    // last.
    m_running = true;
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (auto& child : children) {
        if (child->m_parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (auto& child : children) {
        if (child->m_parent == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    // The reverse of onEnter: this node stops first, then its children exit.
    pauseSchedulerAndActions();
    m_running = false;
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (auto& child : children) {
        if (child->m_parent == this) {
            child->onExit();
        }
    }
}

// Works on running and stopped nodes alike. Unlike pausing, it drops the actions and timers for
// good, so a later onEnter has nothing to resume.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (auto& child : children) {
        child->cleanup();
    }
}

Action* Node::runAction(Action* action) {
    // Off the stage the action is added paused, and onEnter resumes it.
    actionManager().addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() {
    actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager().getActionByTag(tag, const_cast<Node*>(this));
}

unsigned Node::getNumberOfRunningActions() const {
    return actionManager().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::schedule(Handler<float> handler, float interval, unsigned repeat, float delay) {
    // Pausing and cleanup find timers by their target, so a handler aimed at another object would
    // escape this node's stage events.
    assert(handler.target() == this && "a node schedules its own member functions");
    scheduler().schedule(handler, interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(Handler<float> handler, float delay) {
    schedule(handler, 0, 0, delay);
}

void Node::unschedule(const Handler<float>& handler) {
    scheduler().unschedule(handler.key());
}

void Node::unscheduleAllSelectors() {
    scheduler().unscheduleAllForTarget(this);
}

void Node::scheduleUpdate() {
    // A call through a pointer to a virtual member goes to the override, so subclasses need only
    // override update.
    schedule(Handler<float>(this, &Node::update));
}

void Node::unscheduleUpdate() {
    // An equal handler is built anew, since removal goes by its key and not by a stored object.
    unschedule(Handler<float>(this, &Node::update));
}

void Node::update(float) {}

void Node::pauseSchedulerAndActions() {
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
}

void Node::renderFrame(Renderer& renderer, const Size& designSize) {
    renderer.beginFrame(designSize);
    visit(renderer);
    renderer.endFrame();
}

void Node::visit(Renderer& renderer) {
    // When pushTransform answers false the whole subtree is skipped, and nothing is popped.
    if (!m_visible || !renderer.pushTransform(nodeToParentTransform())) {
        return;
    }
    Rect clip;
    // Asked after the transform is pushed, because the rectangle is in this node's own space.
    bool clips = clippingRect(clip);
    if (clips) {
        renderer.pushClip(clip);
    }
    sortChildrenIfNeeded();
    size_t index = 0;
    // Children with negative z lie behind the node's own drawing. With z values -1, 0 and 2 the
    // order is -1, the node itself, 0, 2.
    for (; index < m_children.size() && m_children[index]->m_zOrder < 0; ++index) {
        m_children[index]->visit(renderer);
    }
    draw(renderer);
    for (; index < m_children.size(); ++index) {
        m_children[index]->visit(renderer);
    }
    // Undone in reverse order, clip before transform, so siblings start from the parent's state.
    if (clips) {
        renderer.popClip();
    }
    renderer.popTransform();
}

void Node::draw(Renderer&) {}

bool Node::clippingRect(Rect&) const {
    return false;
}

}  // namespace engine
