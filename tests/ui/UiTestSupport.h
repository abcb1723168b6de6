#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPictures.h"

namespace uitest {

// A running scene to put nodes on, and a finger driven through the real touch dispatcher.
class UiTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        director()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ExactFit);
        m_scene = engine::Scene::create();
        director()->runWithScene(m_scene);
        director()->step(0);
    }
    void TearDown() override {
        m_scene.reset();
        director()->reset();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::TouchDispatcher* touches() { return director()->getTouchDispatcher(); }
    engine::Scene* scene() const { return m_scene.get(); }

    // A green PNG in this test's scratch directory; returns its full path.
    std::string writePicture(const std::string& name, int width, int height) const {
        std::string path = (m_pictures.path() / name).string();
        testsupport::writeSolidPng(path, width, height, 0.2, 0.6, 0.3);
        return path;
    }

    void press(const engine::Point& at, int id = 1) { touches()->touchBegan(id, at); }
    void move(const engine::Point& to, int id = 1) { touches()->touchMoved(id, to); }
    void release(const engine::Point& at, int id = 1) { touches()->touchEnded(id, at); }
    void tap(const engine::Point& at, int id = 1) {
        press(at, id);
        release(at, id);
    }
    // Moves the finger from `from` to `to` in `steps` equal moves, one frame apart.
    void drag(const engine::Point& from, const engine::Point& to, int steps, bool lift = true, int id = 1) {
        press(from, id);
        for (int step = 1; step <= steps; ++step) {
            move(from + (to - from) * (static_cast<float>(step) / steps), id);
            director()->step(kFrame);
        }
        if (lift) {
            release(to, id);
        }
    }
    void runFrames(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            director()->step(kFrame);
        }
    }

private:
    engine::RefPtr<engine::Scene> m_scene;
    testsupport::ScratchDirectory m_pictures{"cantora-ui-tests"};
};

}  // namespace uitest
