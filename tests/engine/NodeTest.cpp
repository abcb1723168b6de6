/*
 * Exercises the scene graph's Node: child order and ownership, placement by anchor, conversion
 * between node and world space, cascading of opacity and colour, and the enter and exit calls.
 * Most tests build a small detached tree and read results straight from it. The last one puts a
 * tree on the director's stage and records the order in which its nodes come and go. Placement
 * tests compare points within a small tolerance, since transforms are computed in floating point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Node;
using engine::Point;
using engine::RefPtr;
using engine::Size;

class NodeTest : public ::testing::Test {
protected:
    // The director is shared by the whole process, so a scene left running here would carry over
    // into the next test.
    void TearDown() override { engine::Director::getInstance()->reset(); }
};

void expectNear(const Point& actual, const Point& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

TEST_F(NodeTest, ChildrenOrderedByZThenArrival) {
    RefPtr<Node> parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    parent->addChild(d, 0);
    // The z values are b -1, d 0, a 1 and c 1. The tie between a and c goes to a, which was added
    // first.
    std::vector<Node*> expected{b, d, a, c};
    EXPECT_EQ(parent->getChildren(), expected);
    parent->reorderChild(a, 1);  // reordering at the same z moves it behind its equals
    expected = {b, d, c, a};
    EXPECT_EQ(parent->getChildren(), expected);
}

TEST_F(NodeTest, ChildrenByTagAndRemoval) {
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> kept = Node::create();
    // Node::create() leaves a reference with the autorelease pool, so the test compares against a
    // count taken beforehand and not against a fixed number.
    unsigned referencesBefore = kept->referenceCount();
    parent->addChild(kept, 0, 7);
    parent->addChild(Node::create(), 0, 8);
    EXPECT_EQ(parent->getChildByTag(7), kept.get());
    parent->removeChildByTag(8);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    kept->removeFromParent();
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->referenceCount(), referencesBefore) << "the parent released its reference";
}

// The expected corner is the position minus the anchor times the size. With position (100, 100),
// size 100 by 40 and anchor (0.5, 0.5), that is (100 - 50, 100 - 20) = (50, 80). An ignored anchor
// subtracts nothing.
struct AnchorCase {
    const char* name;
    Point anchor;
    bool ignoreAnchor;
    Point expectedLowerLeft;  // in the parent's space
};

TEST_F(NodeTest, AnchorPlacesTheNodeAtItsPosition) {
    const AnchorCase cases[] = {
        {"centre anchor", {0.5f, 0.5f}, false, {50, 80}},
        {"lower-left anchor", {0, 0}, false, {100, 100}},
        {"upper-right anchor", {1, 1}, false, {0, 60}},
        {"anchor ignored", {0.5f, 0.5f}, true, {100, 100}},
    };
    for (const auto& testCase : cases) {
        RefPtr<Node> node = Node::create();
        node->setContentSize(Size(100, 40));
        node->setAnchorPoint(testCase.anchor);
        node->ignoreAnchorPointForPosition(testCase.ignoreAnchor);
        node->setPosition(100, 100);
        SCOPED_TRACE(testCase.name);
        // The node has no parent, so its parent's space and world space coincide and both calls
        // must give the same corner.
        expectNear(node->boundingBox().origin, testCase.expectedLowerLeft);
        expectNear(node->convertToWorldSpace(Point(0, 0)), testCase.expectedLowerLeft);
    }
}

TEST_F(NodeTest, LayersAndScenesPlaceTheirLowerLeftCorner) {
    // The anchor is left untouched: a fresh layer already treats its position as its lower-left
    // corner, unlike a plain node with a centre anchor.
    RefPtr<engine::Layer> layer = engine::Layer::create();
    layer->setPosition(10, 20);
    expectNear(layer->convertToWorldSpace(Point(0, 0)), Point(10, 20));
    RefPtr<engine::Scene> scene = engine::Scene::create();
    expectNear(scene->convertToWorldSpace(Point(0, 0)), Point(0, 0));
}

TEST_F(NodeTest, WorldAndNodeConversionUnderScaleAndRotation) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(200, 300);
    parent->setScaleX(2);
    parent->setScaleY(3);
    Node* child = Node::create();
    child->setContentSize(Size(10, 10));
    // With the anchor at the lower-left corner, the rotation turns about (5, 5) in the parent and
    // the size plays no part.
    child->setAnchorPoint(Point(0, 0));
    child->setPosition(5, 5);
    child->setRotation(90);  // clockwise
    parent->addChild(child);

    // The child's local (1, 0) turns clockwise to (0, -1), lands at (5, 4) in the parent, then
    // the parent scales and moves it.
    expectNear(child->convertToWorldSpace(Point(1, 0)), Point(200 + 5 * 2, 300 + 4 * 3));
    // The same steps undone: (210 - 200) / 2 = 5 and (312 - 300) / 3 = 4, less the position (5, 5)
    // gives (0, -1), which turns back to (1, 0).
    expectNear(child->convertToNodeSpace(Point(210, 312)), Point(1, 0));

    Point roundTrip = child->convertToNodeSpace(child->convertToWorldSpace(Point(3.5f, -7)));
    expectNear(roundTrip, Point(3.5f, -7));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhereSwitchedOn) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    // Switching the cascade on updates children already attached; the parent's opacity is not set
    // again.
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // The two opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, stored as
    // 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setColor(engine::Color3B(255, 0, 0));
    // Opacity already cascades here, yet the colour does not: the two switches are independent.
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B::white());
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(255, 0, 0));
}

// Writes its stage events to a list shared with other recorders. An enter is written after the
// base call and an exit before it; because the base call is what reaches the children, a child's
// enter precedes its parent's and a parent's exit precedes its child's.
class StageRecorder : public Node {
public:
    StageRecorder(std::vector<std::string>* events, std::string name)
        : m_events(events), m_label(std::move(name)) {}
    void onEnter() override {
        Node::onEnter();
        m_events->push_back("enter " + m_label);
    }
    void onExit() override {
        m_events->push_back("exit " + m_label);
        Node::onExit();
    }
    void cleanup() override {
        m_events->push_back("cleanup " + m_label);
        Node::cleanup();
    }

private:
    // Not owned; the list must outlive the recorder's last event.
    std::vector<std::string>* m_events;
    std::string m_label;
};

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    std::vector<std::string> events;
    RefPtr<engine::Scene> scene = engine::Scene::create();
    auto* parent = new StageRecorder(&events, "parent");
    // The pool takes over the reference from new, and addChild() adds the one that keeps the node
    // in the tree.
    parent->autorelease();
    auto* child = new StageRecorder(&events, "child");
    child->autorelease();
    parent->addChild(child);
    scene->addChild(parent);
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->step(0);
    EXPECT_TRUE(child->isRunning());

    // Removal releases the scene's reference, so this one keeps the parent and its subtree alive
    // until they are added again.
    RefPtr<Node> keep = parent;
    // Passing false leaves cleanup out, which is why the expected list holds no cleanup entry.
    parent->removeFromParentAndCleanup(false);
    auto* late = new StageRecorder(&events, "late");
    late->autorelease();
    parent->addChild(late);  // off the stage: no enter yet
    scene->addChild(parent);
    // The first pair comes from running the scene, the second from the removal, and the last three
    // from adding the parent again, when late enters after its older sibling.
    std::vector<std::string> expected{"enter child", "enter parent", "exit parent", "exit child",
                                      "enter child", "enter late",   "enter parent"};
    EXPECT_EQ(events, expected);
    engine::Director::getInstance()->reset();  // the recorders write to `events` while leaving
}

}  // namespace
