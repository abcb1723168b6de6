/*
 * Runs actions on a node of a running scene and checks the node's properties after chosen amounts
 * of engine time. The fixture's base supplies the scene, the node and run(frames, seconds), which
 * steps the engine; actions started with runAction advance only in those steps. The expectations
 * cover exact end values, time left over between actions, actions that add up, and nodes that
 * leave the stage or go away in the middle of an action.
 */
#include <gtest/gtest.h>

#include "RunningSceneTest.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/ActionManager.h"
#include "engine/scheduler/Actions.h"

namespace {

using namespace engine;

class Probe : public Node {
public:
    // The x at the moment of the call goes into the text, so the record also proves that the move
    // before it had finished.
    void done() { calls.push_back("done@" + std::to_string(getPosition().x)); }
    void doneWith(Node* node) { calls.push_back(node == this ? "self" : "other"); }
    std::vector<std::string> calls;
};

class ActionTest : public RunningSceneTest<Probe> {
protected:
    // A reference to the base's own pointer, not a copy, so both names always mean the same node.
    Probe*& probe = m_node;
};

TEST_F(ActionTest, SequenceOfMoveAndFadeLandsExactly) {
    probe->setPosition(10, 20);
    probe->runAction(Sequence::create(MoveTo::create(1.0f, Point(110, 70)), FadeTo::create(0.5f, 0),
                                      CallFunc::create(Handler<>(probe, &Probe::done))));
    run(30, 1.0f / 60);
    // 30 frames of 1/60 s are half of the move: x is halfway from 10 to 110. The fade has not
    // begun, so the opacity is still full.
    EXPECT_NEAR(probe->getPositionX(), 60, 0.01);
    EXPECT_EQ(probe->getOpacity(), 255);
    run(30, 1.0f / 60);
    EXPECT_EQ(probe->getPosition(), Point(110, 70)) << "the move ends on its target exactly";
    run(30, 1.0f / 60);
    EXPECT_EQ(probe->getOpacity(), 0);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"done@110.000000"});
    EXPECT_EQ(probe->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, LeftoverTimeCarriesIntoTheNextAction) {
    probe->setPosition(0, 0);
    probe->runAction(
        Sequence::create(MoveBy::create(1.0f, Point(100, 0)), MoveBy::create(1.0f, Point(0, 100))));
    // A single step of 1.5 s completes the first move and hands the remaining 0.5 s to the second,
    // which gets halfway.
    run(1, 1.5f);
    EXPECT_EQ(probe->getPositionX(), 100);
    EXPECT_NEAR(probe->getPositionY(), 50, 1e-3);
}

TEST_F(ActionTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    probe->runAction(Spawn::create(ScaleTo::create(1.0f, 2.0f), RotateBy::create(2.0f, 90)));
    run(1, 1.0f);
    EXPECT_FLOAT_EQ(probe->getScaleX(), 2.0f);
    EXPECT_NEAR(probe->getRotation(), 45, 1e-3);
    // The spawn counts as one action and stays until its longest part, the two-second turn, is
    // over.
    EXPECT_EQ(probe->getNumberOfRunningActions(), 1u);
    run(1, 1.0f);
    EXPECT_FLOAT_EQ(probe->getRotation(), 90);
    EXPECT_EQ(probe->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverTurnsWithoutLosingTime) {
    probe->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
    run(5, 1.0f);
    // 180 degrees a second for 5 s; the angle keeps growing and is not wrapped at 360.
    EXPECT_NEAR(probe->getRotation(), 900, 1e-2);
    EXPECT_EQ(probe->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RelativeActionsOnOneNodeAddUp) {
    probe->setPosition(0, 0);
    probe->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
    probe->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    probe->runAction(MoveBy::create(1.0f, Point(10, 0)));
    probe->runAction(MoveBy::create(1.0f, Point(0, 20)));
    run(4, 0.25f);
    EXPECT_NEAR(probe->getRotation(), 540, 1e-2) << "half a turn plus a whole one";
    EXPECT_NEAR(probe->getPositionX(), 10, 1e-4);
    EXPECT_NEAR(probe->getPositionY(), 20, 1e-4);
}

TEST_F(ActionTest, TagsFindAndStopActions) {
    Action* turning = RepeatForever::create(RotateBy::create(1.0f, 10));
    turning->setTag(4);
    probe->runAction(turning);
    probe->runAction(DelayTime::create(5));
    EXPECT_EQ(probe->getActionByTag(4), turning);
    probe->stopActionByTag(4);
    EXPECT_EQ(probe->getActionByTag(4), nullptr);
    // Only the untagged delay is left.
    EXPECT_EQ(probe->getNumberOfRunningActions(), 1u);
    probe->stopAllActions();
    EXPECT_EQ(probe->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RelativeAndAbsoluteActionsEnd) {
    probe->setScale(2);
    probe->setRotation(350);
    probe->setColor(Color3B(0, 0, 0));
    probe->setOpacity(0);
    // ScaleBy multiplies, so 2 becomes 2 x 1.5 = 3. From 350 the short way to 10 is 20 degrees
    // forwards, which gives 360 at half time and 370 at the end.
    probe->runAction(Spawn::create(ScaleBy::create(0.5f, 1.5f), RotateTo::create(0.5f, 10),
                                   TintTo::create(0.5f, Color3B(200, 100, 50)), FadeIn::create(0.5f),
                                   CallFuncN::create(Handler<Node*>(probe, &Probe::doneWith))));
    run(1, 0.25f);
    EXPECT_NEAR(probe->getRotation(), 360, 1e-3) << "RotateTo turns the short way";
    run(1, 0.25f);
    EXPECT_FLOAT_EQ(probe->getScale(), 3.0f);
    EXPECT_NEAR(probe->getRotation(), 370, 1e-3);
    EXPECT_EQ(probe->getColor(), Color3B(200, 100, 50));
    EXPECT_EQ(probe->getOpacity(), 255);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"self"});
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsOffTheStage) {
    // Once the node has left its parent, this reference keeps it alive until it is added again.
    RefPtr<Node> keep = probe;
    probe->removeFromParentAndCleanup(false);
    probe->runAction(MoveBy::create(1.0f, Point(100, 0)));
    float start = probe->getPositionX();
    // These 1.5 s are longer than the whole move, yet must not count: after the return the move
    // still needs its full second to cover 100.
    run(3, 0.5f);
    EXPECT_EQ(probe->getPositionX(), start);
    scene->addChild(probe);
    run(2, 0.5f);
    EXPECT_EQ(probe->getPositionX(), start + 100);
}

TEST_F(ActionTest, ACallbackMayRemoveItsOwnNode) {
    struct SelfRemoving : Node {
        void vanish() { removeFromParent(); }
    };
    // After autorelease the scene is the node's lasting owner, so vanish() gives up that hold
    // while the sequence is still being stepped. The trailing MoveBy is there to catch a sequence
    // that carries on with a removed target.
    auto* node = new SelfRemoving();
    node->autorelease();
    scene->addChild(node);
    node->runAction(Sequence::create(DelayTime::create(0.1f),
                                     CallFunc::create(Handler<>(node, &SelfRemoving::vanish)),
                                     MoveBy::create(1, Point(1, 1))));
    run(3, 0.1f);
    EXPECT_EQ(scene->getChildrenCount(), 1u) << "only the probe is left, and nothing touched the freed node";
}

}  // namespace

namespace {

// Removing every action stops the actions of every target, however many targets there are.
TEST_F(ActionTest, RemovingAllActionsStopsThoseOfEveryTarget) {
    std::vector<RefPtr<Node>> others;
    for (int i = 0; i < 4; ++i) {
        others.push_back(RefPtr<Node>(Node::create()));
        scene->addChild(others.back().get());
        others.back()->runAction(MoveBy::create(1.0f, Point(100, 0)));
    }
    probe->runAction(MoveBy::create(1.0f, Point(100, 0)));
    // The first node gets a second action whose callback reports to the probe, so an empty `calls`
    // at the end shows that it never fired, although 1.5 s pass after its delay of one.
    others.front()->runAction(Sequence::create(DelayTime::create(1.0f),
                                               CallFuncN::create(Handler<Node*>(probe, &Probe::doneWith))));
    // Nothing has been stepped yet, so any movement seen later would come from an action that
    // survived.
    Director::getInstance()->getActionManager()->removeAllActions();
    for (const auto& node : others) {
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
    EXPECT_EQ(probe->getNumberOfRunningActions(), 0u);
    run(90, 1.0f / 60);
    EXPECT_EQ(probe->getPositionX(), 0);
    EXPECT_TRUE(probe->calls.empty());
}

}  // namespace
