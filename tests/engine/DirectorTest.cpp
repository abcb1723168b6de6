/*
 * Steps the Director by hand and checks the order in which scenes enter, exit and are cleaned up,
 * along with transitions, tasks from other threads, the design resolution and autoreleased
 * objects. Scene changes are only requested by run, push, replace and pop; they take effect in the
 * next step, so the tests request, step, and then take the recorded events. Scenes and layers
 * write into one recorder owned by the fixture, which keeps events of different scenes in a single
 * order.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace {

using engine::Director;
using engine::RefPtr;
using engine::Scene;

class Recorder {
public:
    std::vector<std::string> events;
};

class RecordingScene : public Scene {
public:
    // The new scene belongs to the autorelease pool, so it has to reach the Director or another
    // owner before the next step drains the pool.
    static RecordingScene* create(Recorder* recorder, const std::string& name) {
        auto* scene = new RecordingScene();
        scene->init();
        scene->m_recorder = recorder;
        scene->m_name = name;
        scene->autorelease();
        return scene;
    }
    // Entering is recorded after the base call and leaving before it, so both events fall while
    // the scene counts as entered.
    void onEnter() override {
        Scene::onEnter();
        m_recorder->events.push_back("enter " + m_name);
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        m_recorder->events.push_back("shown " + m_name);
    }
    void onExit() override {
        m_recorder->events.push_back("exit " + m_name);
        Scene::onExit();
    }
    void cleanup() override {
        m_recorder->events.push_back("cleanup " + m_name);
        Scene::cleanup();
    }

private:
    Recorder* m_recorder = nullptr;
    std::string m_name;
};

class DirectorTest : public ::testing::Test {
protected:
    // Scenes hold a plain pointer to the recorder. The reset comes before the fixture's members
    // are destroyed, so events it sets off still have somewhere to go.
    void TearDown() override { director->reset(); }

    std::vector<std::string> takeEvents() {
        std::vector<std::string> events;
        // The swap empties the record, so each expectation sees only what happened since the one
        // before.
        events.swap(recorder.events);
        return events;
    }

    Director* director = Director::getInstance();
    Recorder recorder;
};

TEST_F(DirectorTest, PushPopAndReplaceCallEnterAndExitInOrder) {
    director->runWithScene(RecordingScene::create(&recorder, "A"));
    director->step(0);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"enter A", "shown A"}));

    director->pushScene(RecordingScene::create(&recorder, "B"));
    director->step(0);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"exit A", "enter B", "shown B"}))
        << "a pushed-over scene leaves the stage but is not cleaned";
    EXPECT_EQ(director->getSceneStackSize(), 2u);

    // Replacing swaps the top of the stack, B for C, and leaves A beneath. B cannot come back, so
    // it is cleaned up as well as exited.
    director->replaceScene(RecordingScene::create(&recorder, "C"));
    director->step(0);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"exit B", "cleanup B", "enter C", "shown C"}));

    director->popScene();
    director->step(0);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"exit C", "cleanup C", "enter A", "shown A"}));
    EXPECT_EQ(director->getSceneStackSize(), 1u);

    // Popping the last scene leaves nothing to run, which ends the Director.
    director->popScene();
    director->step(0);
    EXPECT_TRUE(director->isEnded());
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"exit A", "cleanup A"}));
}

TEST_F(DirectorTest, PopToRootCleansEverySceneAboveTheRoot) {
    director->runWithScene(RecordingScene::create(&recorder, "root"));
    director->step(0);
    director->pushScene(RecordingScene::create(&recorder, "middle"));
    director->step(0);
    director->pushScene(RecordingScene::create(&recorder, "top"));
    director->step(0);
    takeEvents();
    director->popToRootScene();
    director->step(0);
    // The middle scene exited when the top one was pushed over it, so it is only cleaned up now,
    // and before the top scene leaves the stage.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"cleanup middle", "exit top", "cleanup top",
                                                      "enter root", "shown root"}));
}

TEST_F(DirectorTest, ReplacingTheRootRightAfterPopToRootCleansTheRoot) {
    director->runWithScene(RecordingScene::create(&recorder, "root"));
    director->step(0);
    director->pushScene(RecordingScene::create(&recorder, "top"));
    director->step(0);
    takeEvents();
    director->popToRootScene();
    // Both requests fall before one step. The root is replaced while it is still waiting to
    // return, so it is cleaned up without ever entering again, and the new scene is the only one
    // on the stack.
    director->replaceScene(RecordingScene::create(&recorder, "new"));
    director->step(0);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"cleanup root", "exit top", "cleanup top", "enter new",
                                                      "shown new"}));
    EXPECT_EQ(director->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, CrossFadeKeepsBothScenesUntilItsDurationHasPassed) {
    director->runWithScene(RecordingScene::create(&recorder, "A"));
    director->step(0);
    takeEvents();
    Scene* incoming = RecordingScene::create(&recorder, "B");
    director->replaceScene(engine::TransitionCrossFade::create(0.5f, incoming));
    director->step(0);
    // The transition brings B in while A has not exited, and B is not yet reported as shown.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"enter B"}));
    director->step(0.25f);
    EXPECT_TRUE(takeEvents().empty()) << "the outgoing scene stays until the end";
    director->step(0.25f);  // the transition finishes and asks for its incoming scene
    // The request made by the finished transition is a scene change like any other and needs one
    // more step to take effect.
    director->step(0);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"exit A", "shown B", "cleanup A"}));
    EXPECT_EQ(director->getRunningScene(), incoming);
}

TEST_F(DirectorTest, FadeTransitionEndsOnTheIncomingScene) {
    director->runWithScene(RecordingScene::create(&recorder, "A"));
    director->step(0);
    Scene* incoming = RecordingScene::create(&recorder, "B");
    director->replaceScene(engine::TransitionFade::create(1.0f, incoming));
    // 60 steps make up the second; the other two leave room for rounding and for the final switch
    // to the incoming scene.
    for (int frame = 0; frame < 62; ++frame) {
        director->step(1.0f / 60);
    }
    EXPECT_EQ(director->getRunningScene(), incoming);
    EXPECT_TRUE(incoming->isRunning());
}

TEST_F(DirectorTest, TasksPostedFromAnotherThreadRunOnTheNextStep) {
    std::thread::id engineThread = std::this_thread::get_id();
    std::thread::id ranOn;
    int runs = 0;
    std::thread poster([&] {
        director->postToEngineThread([&] {
            ranOn = std::this_thread::get_id();
            ++runs;
        });
    });
    // Joining first makes it certain that the task has been posted, and that reading `runs` here
    // does not race with the poster.
    poster.join();
    EXPECT_EQ(runs, 0) << "nothing runs before the frame";
    director->step(0);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranOn, engineThread);
}

TEST_F(DirectorTest, DesignResolutionStretchesOverTheFrame) {
    director->setFrameSize(engine::Size(720, 1280));
    director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ExactFit);
    EXPECT_EQ(director->getWinSize(), engine::Size(640, 960));
    // The two axes are scaled separately, here by 1.125 and about 1.333, so the design fills the
    // frame even though the proportions differ.
    EXPECT_FLOAT_EQ(director->getScaleX(), 720.0f / 640);
    EXPECT_FLOAT_EQ(director->getScaleY(), 1280.0f / 960);
    // x is 360 / 1.125 = 320, and the frame's bottom edge, y = 1280, is the design's zero.
    engine::Point design = director->convertFrameToDesign(engine::Point(360, 1280));
    EXPECT_FLOAT_EQ(design.x, 320);
    EXPECT_FLOAT_EQ(design.y, 0) << "frame y grows downwards, design y upwards";
    director->setFrameSize(engine::Size(640, 960));
}

TEST_F(DirectorTest, AutoreleasedObjectsLiveUntilTheEndOfTheFrame) {
    RefPtr<engine::Node> kept;
    {
        engine::Node* transient = engine::Node::create();
        kept = engine::Node::create();
        // The single reference is the pool's. The RefPtr adds a second one to `kept`, which is
        // what carries it past the drain; `transient` has no other owner and must not be used
        // after the step.
        EXPECT_EQ(transient->referenceCount(), 1u);
        EXPECT_TRUE(engine::AutoreleasePool::current().contains(transient));
    }
    director->step(0);
    EXPECT_EQ(kept->referenceCount(), 1u) << "only the RefPtr holds it after the drain";
    EXPECT_FALSE(engine::AutoreleasePool::current().contains(kept.get()));
}

class SwitchRecorder : public engine::Layer {
public:
    // Calls init() itself because the layers are made with plain new; the test then hands them to
    // the pool.
    SwitchRecorder(Recorder* recorder, std::string name) : m_recorder(recorder), m_name(std::move(name)) {
        init();
    }
    void onEnter() override {
        Layer::onEnter();
        m_recorder->events.push_back("enter " + m_name);
    }
    void onExit() override {
        m_recorder->events.push_back("exit " + m_name);
        Layer::onExit();
    }

private:
    Recorder* m_recorder;
    std::string m_name;
};

TEST_F(DirectorTest, LayerMultiplexShowsExactlyOneLayer) {
    auto* first = new SwitchRecorder(&recorder, "first");
    auto* second = new SwitchRecorder(&recorder, "second");
    first->autorelease();
    second->autorelease();
    Scene* scene = Scene::create();
    auto* multiplex = engine::LayerMultiplex::create({first, second});
    scene->addChild(multiplex);
    director->runWithScene(scene);
    director->step(0);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"enter first"}));
    // Unlike a scene change, the switch acts at once, without a step. The pool has been drained by
    // now and `second` was no one's child, so the multiplex itself must have kept it alive.
    multiplex->switchTo(1);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"exit first", "enter second"}));
    EXPECT_EQ(multiplex->getChildrenCount(), 1u);
    EXPECT_EQ(multiplex->getChildren().front(), second);
    multiplex->switchTo(9);
    EXPECT_EQ(multiplex->getEnabledLayer(), 1u) << "an index past the end is ignored";
}

}  // namespace
