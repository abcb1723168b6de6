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

class SchedulerTest : public RunningSceneTest<Ticker> {
protected:
    Ticker*& ticker = m_node;
};

TEST_F(SchedulerTest, IntervalFiresOncePerWholeInterval) {
    ticker->schedule(Handler<float>(ticker, &Ticker::tick), 0.2f);
    run(10, 0.1f);  // 1 s
    EXPECT_EQ(ticker->ticks.size(), 5u);
    EXPECT_FLOAT_EQ(ticker->lastDt, 0.2f);
}

TEST_F(SchedulerTest, RepeatAndDelayLimitFirings) {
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
    run(20, 0.1f);
    EXPECT_EQ(ticker->ticks.size(), 1u);
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirTimersWithoutFiring) {
    ticker->schedule(Handler<float>(ticker, &Ticker::tick), 0.1f);
    ticker->pauseSchedulerAndActions();
    run(10, 0.1f);
    EXPECT_TRUE(ticker->ticks.empty());
    ticker->resumeSchedulerAndActions();
    run(2, 0.1f);
    EXPECT_EQ(ticker->ticks.size(), 2u);
}

TEST_F(SchedulerTest, NodesOffTheStageScheduleTimersPaused) {
    RefPtr<Ticker> offStage = RefPtr<Ticker>::adopt(new Ticker());
    offStage->schedule(Handler<float>(offStage.get(), &Ticker::tick), 0.1f);
    run(5, 0.1f);
    EXPECT_TRUE(offStage->ticks.empty());
    scene->addChild(offStage);
    run(5, 0.1f);
    EXPECT_EQ(offStage->ticks.size(), 5u);
}

TEST_F(SchedulerTest, UnscheduleFromInsideTheCallbackAndUnscheduleAll) {
    struct SelfStopping : Node {
        void tick(float) {
            ++count;
            unschedule(Handler<float>(this, &SelfStopping::tick));
        }
        int count = 0;
    };
    RefPtr<SelfStopping> node = RefPtr<SelfStopping>::adopt(new SelfStopping());
    scene->addChild(node);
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
    RefPtr<Ticker> keep = ticker;
    ticker->removeFromParentAndCleanup(true);
    run(3, 0.1f);
    EXPECT_TRUE(ticker->ticks.empty());
    EXPECT_FALSE(
        Director::getInstance()->getScheduler()->isScheduled(Handler<float>(ticker, &Ticker::tick).key()));
}

}  // namespace
