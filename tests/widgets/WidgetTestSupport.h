#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"

namespace widgettest {

// The handler target of menu items: remembers every sender, in order.
class ClickRecorder : public engine::Ref {
public:
    void onClick(engine::Ref* sender) { senders.push_back(sender); }
    engine::Handler<engine::Ref*> handler() {
        return engine::Handler<engine::Ref*>(this, &ClickRecorder::onClick);
    }
    size_t clicksOf(const engine::Ref* sender) const {
        size_t count = 0;
        for (const engine::Ref* recorded : senders) {
            count += recorded == sender;
        }
        return count;
    }

    std::vector<engine::Ref*> senders;
};

// A full-screen layer beneath everything (priority 0) that claims every touch it is offered,
// so a test sees which touches got through.
class TouchProbe : public engine::Layer {
public:
    static TouchProbe* create() { return engine::createAutoreleased<TouchProbe>(); }
    bool init() override {
        engine::Layer::init();
        setTouchEnabled(true);
        return true;
    }
    bool onTouchBegan(engine::Touch*) override {
        ++touchesSeen;
        return true;
    }

    int touchesSeen = 0;
};

// A running 640 x 960 scene to put widgets on, and a finger driven through the engine's
// touch dispatcher.
class StageTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        director()->setFrameSize(engine::Size(640, 960));
        director()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ExactFit);
        m_scene = engine::Scene::create();
        director()->runWithScene(m_scene);
        director()->step(0);
    }
    void TearDown() override {
        m_scene.reset();
        director()->setRenderer(nullptr);
        director()->reset();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::TouchDispatcher* touches() { return director()->getTouchDispatcher(); }
    engine::Scene* scene() const { return m_scene.get(); }

    // An item of 100 x 60 points centred at `centre`, reporting to `recorder`.
    static engine::MenuItem* makeItem(ClickRecorder& recorder, const engine::Point& centre) {
        engine::MenuItem* item = engine::MenuItem::create(recorder.handler());
        item->setContentSize(engine::Size(100, 60));
        item->setPosition(centre);
        return item;
    }

    TouchProbe* addProbe() {
        TouchProbe* probe = TouchProbe::create();
        scene()->addChild(probe, -100);
        return probe;
    }

    void press(const engine::Point& at) { touches()->touchBegan(1, at); }
    void move(const engine::Point& to) { touches()->touchMoved(1, to); }
    void release(const engine::Point& at) { touches()->touchEnded(1, at); }
    void tap(const engine::Point& at) {
        press(at);
        release(at);
    }
    void runFrames(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            director()->step(kFrame);
        }
    }

private:
    engine::RefPtr<engine::Scene> m_scene;
};

}  // namespace widgettest
