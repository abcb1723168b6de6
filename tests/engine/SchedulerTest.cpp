/*
 * Steps the director by hand and counts how often scheduled handlers fire, covering intervals,
 * repeats, delays, pausing, unscheduling and targets that go away. Most tests use the ticker that
 * the fixture puts on a running scene: they schedule one of its methods, run a number of frames,
 * and read what it recorded. Others bring their own targets, including one whose engine base sits
 * at a different address and one that is not a node at all.
 */
#include <gtest/gtest.h>

#include "RunningSceneTest.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"

namespace {

using engine::Director;
using engine::Handler;
using engine::Node;
using engine::RefPtr;

// Keeps the director's total time at each tick() call, which gives tests both the number of
// firings and their moments, and the dt passed to the latest one.
class Ticker : public Node {
public:
    void tick(float dt) {
        ticks.push_back(Director::getInstance()->getTotalTime() + 0);
        lastDt = dt;
    }
    void other(float) { ++otherTicks; }
    std::vector<double> ticks;
    float lastDt = 0;
    int otherTicks = 0;
};

// Something a node listens to, listed before the engine base: the node's own address and its
// address as a Node (and as an engine object) differ.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void heard() {}
};

// Listener comes first in the base list on purpose: it shifts the Node part away from the start of
// the object, so a timer stored under one address and looked up under the other would be missed.
class ListeningTicker : public Listener, public Node {
public:
    void tick(float) { ++ticks; }
    int ticks = 0;
};

class SchedulerTest : public RunningSceneTest<Ticker> {
protected:
    // A reference to the pointer, not a copy: it is bound while m_node is still null and sees the
    // node that SetUp() makes later.
    Ticker*& ticker = m_node;
};

TEST_F(SchedulerTest, IntervalFiresOncePerWholeInterval) {
    ticker->schedule(Handler<float>(ticker, &Ticker::tick), 0.2f);
    run(10, 0.1f);  // 1 s
    EXPECT_EQ(ticker->ticks.size(), 5u);
    // The handler receives the timer's interval, not the 0.1 s frame step.
    EXPECT_FLOAT_EQ(ticker->lastDt, 0.2f);
}

TEST_F(SchedulerTest, RepeatAndDelayLimitFirings) {
    // Interval, repeat count, then delay. The 0.5 s delay is used up in the tenth 0.05 s frame,
    // which starts at 0.45; the repeats follow two frames apart.
    ticker->schedule(Handler<float>(ticker, &Ticker::tick), 0.1f, 2, 0.5f);
    run(30, 0.05f);
    ASSERT_EQ(ticker->ticks.size(), 3u) << "the first firing plus two repeats";
    // Timers run before the frame's time is added: a firing during the frame that ends at t
    // reads t minus one step.
    EXPECT_NEAR(ticker->ticks[0], 0.45, 1e-6);
    EXPECT_NEAR(ticker->ticks[1], 0.55, 1e-6);
    EXPECT_NEAR(ticker->ticks[2], 0.65, 1e-6);
}

TEST_F(SchedulerTest, ScheduleOnceFiresExactlyOnce) {
    ticker->scheduleOnce(Handler<float>(ticker, &Ticker::tick), 0.3f);
    // Two seconds pass, far beyond the 0.3 s delay, so a second firing would show.
    run(20, 0.1f);
    EXPECT_EQ(ticker->ticks.size(), 1u);
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirTimersWithoutFiring) {
    ticker->schedule(Handler<float>(ticker, &Ticker::tick), 0.1f);
    ticker->pauseSchedulerAndActions();
    run(10, 0.1f);
    EXPECT_TRUE(ticker->ticks.empty());
    ticker->resumeSchedulerAndActions();
    // Two frames give two firings: the second spent paused is not made up for.
    run(2, 0.1f);
    EXPECT_EQ(ticker->ticks.size(), 2u);
}

TEST_F(SchedulerTest, NodesOffTheStageScheduleTimersPaused) {
    // adopt() takes over the reference that new started with and adds none.
    RefPtr<Ticker> offStage = RefPtr<Ticker>::adopt(new Ticker());
    offStage->schedule(Handler<float>(offStage.get(), &Ticker::tick), 0.1f);
    run(5, 0.1f);
    EXPECT_TRUE(offStage->ticks.empty());
    // Joining a running scene makes the node enter, and its paused timer starts to fire.
    scene->addChild(offStage);
    run(5, 0.1f);
    EXPECT_EQ(offStage->ticks.size(), 5u);
}

TEST_F(SchedulerTest, UnscheduleFromInsideTheCallbackAndUnscheduleAll) {
    struct SelfStopping : Node {
        void tick(float) {
            ++count;
            // A newly built handler is enough to find the timer, since it names the same target
            // and method. The call comes while the scheduler is running that very timer.
            unschedule(Handler<float>(this, &SelfStopping::tick));
        }
        int count = 0;
    };
    RefPtr<SelfStopping> node = RefPtr<SelfStopping>::adopt(new SelfStopping());
    scene->addChild(node);
    // An interval of 0 fires once a frame.
    node->schedule(Handler<float>(node.get(), &SelfStopping::tick), 0);
    ticker->schedule(Handler<float>(ticker, &Ticker::tick), 0);
    ticker->schedule(Handler<float>(ticker, &Ticker::other), 0);
    run(3, 0.1f);
    EXPECT_EQ(node->count, 1);
    EXPECT_EQ(ticker->ticks.size(), 3u);
    ticker->unscheduleAllSelectors();
    run(3, 0.1f);
    EXPECT_EQ(ticker->ticks.size(), 3u);
    EXPECT_EQ(ticker->otherTicks, 3);
}

TEST_F(SchedulerTest, RemovedNodesStopTheirTimers) {
    ticker->schedule(Handler<float>(ticker, &Ticker::tick), 0.1f);
    // Keeps the node alive after its removal, so the timers must stop through cleanup and not
    // through destruction.
    RefPtr<Ticker> keep = ticker;
    ticker->removeFromParentAndCleanup(true);
    run(3, 0.1f);
    EXPECT_TRUE(ticker->ticks.empty());
    EXPECT_FALSE(
        Director::getInstance()->getScheduler()->isScheduled(Handler<float>(ticker, &Ticker::tick).key()));
}

TEST_F(SchedulerTest, NodeWhoseEngineBaseIsNotItsFirstBaseRunsPausesAndStopsItsTimers) {
    engine::Scheduler* scheduler = Director::getInstance()->getScheduler();
    RefPtr<ListeningTicker> node = RefPtr<ListeningTicker>::adopt(new ListeningTicker());
    // Guards the premise of the test: casting to void* compares raw addresses, where comparing
    // typed pointers would adjust them and find them equal.
    ASSERT_NE(static_cast<void*>(node.get()), static_cast<void*>(static_cast<Node*>(node.get())));
    Handler<float> tick(node.get(), &ListeningTicker::tick);
    node->schedule(tick, 0);  // off the stage: paused until the node enters
    scene->addChild(node);
    run(5, 0.1f);
    EXPECT_EQ(node->ticks, 5);

    node->pauseSchedulerAndActions();
    run(2, 0.1f);
    EXPECT_EQ(node->ticks, 5);
    node->resumeSchedulerAndActions();
    node->unscheduleAllSelectors();
    EXPECT_FALSE(scheduler->isScheduled(tick.key()));
    run(2, 0.1f);
    EXPECT_EQ(node->ticks, 5);

    node->schedule(tick, 0);
    // Copied while the node exists, so the lookup after its death has no need of the node.
    const engine::HandlerKey key = tick.key();
    node->removeFromParent();
    node.reset();  // the last reference: the node is freed
    EXPECT_FALSE(scheduler->isScheduled(key));
}

TEST_F(SchedulerTest, TimersOfATargetThatWentWithoutUnschedulingAreDropped) {
    // A plain Ref has no stage to leave and so no cleanup to unschedule it. It counts through a
    // pointer so that the total can be read after the object is gone.
    struct Counter : engine::Ref {
        void tick(float) { ++*ticks; }
        int* ticks = nullptr;  // owned by the test
    };
    int ticks = 0;
    auto* counter = new Counter();
    counter->ticks = &ticks;
    Handler<float> tick(counter, &Counter::tick);
    engine::Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->schedule(tick, 0, engine::Scheduler::kRepeatForever, 0, false);
    run(2, 0.1f);
    EXPECT_EQ(ticks, 2);
    // Gives up the reference from new with the timer still scheduled; the following frames must
    // cope with the missing target.
    counter->release();
    run(2, 0.1f);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(scheduler->isScheduled(tick.key()));
}

}  // namespace
