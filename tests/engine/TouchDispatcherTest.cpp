/*
 * Feeds touches to the dispatcher by hand and compares the calls that reach a set of probe layers
 * with the expected order. A touch is offered to delegates by priority; those that claim it at its
 * beginning hear its later stages, and a swallowing claim ends the offer. The probes write to one
 * shared journal, so order across layers can be checked as a single list. The last test covers
 * layers that register through the stage instead of by hand, and the back key with them.
 */
#include <gtest/gtest.h>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

using namespace engine;

// One list for the probes of a test: separate lists would lose the order between layers.
struct Journal {
    std::vector<std::string> entries;
};

class ProbeLayer : public Layer {
public:
    ProbeLayer(Journal* journal, std::string name, bool claims)
        : m_journal(journal), m_name(std::move(name)), m_claims(claims) {
        // The probe is made with new, so it runs init() itself.
        init();
    }
    // The result decides whether this layer claims the touch. The hook runs before the result is
    // returned, so it can change registrations in the middle of a dispatch.
    bool onTouchBegan(Touch*) override {
        m_journal->entries.push_back(m_name + " began");
        if (onBegan) {
            onBegan();
        }
        return m_claims;
    }
    void onTouchMoved(Touch*) override { m_journal->entries.push_back(m_name + " moved"); }
    void onTouchEnded(Touch* touch) override {
        m_journal->entries.push_back(m_name + " ended");
        lastEnd = touch->getLocation();
    }
    void onTouchCancelled(Touch*) override { m_journal->entries.push_back(m_name + " cancelled"); }
    void keyBackClicked() override { m_journal->entries.push_back(m_name + " back"); }

    // Optional; while it is empty a touch is just recorded and answered.
    std::function<void()> onBegan;
    Point lastEnd;

private:
    // Owned by the fixture, which outlives the touches it sends.
    Journal* m_journal;
    std::string m_name;
    bool m_claims;
};

class TouchDispatcherTest : public ::testing::Test {
protected:
    void TearDown() override { Director::getInstance()->reset(); }

    // The pool takes over the reference from new, so callers hold a plain pointer and delete
    // nothing.
    ProbeLayer* probe(const std::string& name, bool claims) {
        auto* layer = new ProbeLayer(&journal, name, claims);
        layer->autorelease();
        return layer;
    }
    TouchDispatcher& dispatcher() { return *Director::getInstance()->getTouchDispatcher(); }

    Journal journal;
};

TEST_F(TouchDispatcherTest, LowerPriorityFirstAndEqualPrioritiesInRegistrationOrder) {
    ProbeLayer* late = probe("late", false);
    ProbeLayer* early = probe("early", false);
    ProbeLayer* first = probe("first", false);
    // Registered before late although created after it, so the result cannot come from creation
    // order.
    dispatcher().addTargetedDelegate(early, 0, false);
    dispatcher().addTargetedDelegate(late, 0, false);
    dispatcher().addTargetedDelegate(first, -128, false);
    dispatcher().touchBegan(1, Point(5, 5));
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"first began", "early began", "late began"}));
}

TEST_F(TouchDispatcherTest, ASwallowingClaimHidesTheTouchFromLaterDelegates) {
    ProbeLayer* watcher = probe("watcher", true);
    ProbeLayer* swallower = probe("swallower", true);
    ProbeLayer* below = probe("below", true);
    dispatcher().addTargetedDelegate(watcher, -10, false);
    // The last argument makes this claim swallow the touch. The watcher at -10 claims first
    // without swallowing, so the touch still gets here; below would claim it too but is not asked.
    dispatcher().addTargetedDelegate(swallower, 0, true);
    dispatcher().addTargetedDelegate(below, 10, false);
    dispatcher().touchBegan(1, Point(1, 1));
    dispatcher().touchMoved(1, Point(2, 2));
    dispatcher().touchEnded(1, Point(3, 3));
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"watcher began", "swallower began", "watcher moved",
                                        "swallower moved", "watcher ended", "swallower ended"}));
    EXPECT_EQ(swallower->lastEnd, Point(3, 3));
}

TEST_F(TouchDispatcherTest, OnlyClaimingDelegatesHearTheRestOfTheTouch) {
    ProbeLayer* declines = probe("declines", false);
    ProbeLayer* claims = probe("claims", true);
    dispatcher().addTargetedDelegate(declines, 0, false);
    dispatcher().addTargetedDelegate(claims, 1, false);
    // The number identifies the touch, and the later calls must repeat it to continue the same
    // one.
    dispatcher().touchBegan(3, Point());
    dispatcher().touchCancelled(3, Point());
    dispatcher().touchEnded(3, Point());  // already over: ignored
    EXPECT_EQ(journal.entries,
              (std::vector<std::string>{"declines began", "claims began", "claims cancelled"}));
}

TEST_F(TouchDispatcherTest, RegistrationChangesDuringDispatchAreSafe) {
    ProbeLayer* remover = probe("remover", false);
    ProbeLayer* removed = probe("removed", true);
    ProbeLayer* added = probe("added", true);
    // Runs while touch 1 is being handed out: removed is still waiting for its turn, and added
    // joins with a priority ahead of the running delegate.
    remover->onBegan = [&] {
        dispatcher().removeDelegate(removed);
        dispatcher().addTargetedDelegate(added, -100, false);
    };
    dispatcher().addTargetedDelegate(remover, 0, false);
    dispatcher().addTargetedDelegate(removed, 1, false);
    dispatcher().touchBegan(1, Point());
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"remover began"})) << "removal takes effect at once";
    journal.entries.clear();
    // Without the hook the second touch changes no registrations and shows the state the first one
    // left behind.
    remover->onBegan = nullptr;
    dispatcher().touchBegan(2, Point());
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"added began", "remover began"}))
        << "an addition takes part from the next touch";
}

TEST_F(TouchDispatcherTest, LayersRegisterOnlyWhileOnTheStage) {
    Scene* scene = Scene::create();
    ProbeLayer* layer = probe("layer", true);
    // Set before the layer has a stage: the wish is kept on the layer and takes effect when it
    // enters.
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    scene->addChild(layer);
    EXPECT_FALSE(dispatcher().isRegistered(layer));
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->step(0);
    EXPECT_TRUE(dispatcher().isRegistered(layer));
    // The layer is registered by now, so the new priority has to reach the dispatcher's own entry
    // as well.
    layer->setTouchPriority(-5);
    EXPECT_EQ(dispatcher().priorityOf(layer), -5);
    Director::getInstance()->getKeypadDispatcher()->dispatchBackClicked();
    EXPECT_EQ(journal.entries, std::vector<std::string>{"layer back"});

    // The first scene stays on the stack beneath the new one, but its layers leave the stage,
    // which takes them off both dispatchers.
    Director::getInstance()->pushScene(Scene::create());
    Director::getInstance()->step(0);
    EXPECT_FALSE(dispatcher().isRegistered(layer)) << "a scene under another takes no touches";
    Director::getInstance()->getKeypadDispatcher()->dispatchBackClicked();
    // Still the one entry from before: the second back key did not reach the covered layer.
    EXPECT_EQ(journal.entries.size(), 1u);
}

}  // namespace
