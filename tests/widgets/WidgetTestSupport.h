#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"
#include "tests/support/StageFixture.h"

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
    static TouchProbe* create() { return engine::create<TouchProbe>(&TouchProbe::init); }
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

// A running stage (see testsupport::StageFixture) with menu items and a probe beneath them.
class StageTest : public testsupport::StageFixture {
protected:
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
};

}  // namespace widgettest
