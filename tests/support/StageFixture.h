#pragma once

#include <gtest/gtest.h>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace testsupport {

// A running 640 x 960 scene to put nodes on, frames stepped by hand, and a finger driven through
// the engine's touch dispatcher. Tear-down drops the scene, any renderer a test set, and the
// director's state.
class StageFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override;
    void TearDown() override;

    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::TouchDispatcher* touches() { return director()->getTouchDispatcher(); }
    engine::Scene* scene() const { return m_scene.get(); }

    void press(const engine::Point& at, int id = 1) { touches()->touchBegan(id, at); }
    void move(const engine::Point& to, int id = 1) { touches()->touchMoved(id, to); }
    void release(const engine::Point& at, int id = 1) { touches()->touchEnded(id, at); }
    void tap(const engine::Point& at, int id = 1);
    // Moves the finger from `from` to `to` in `steps` equal moves, one frame apart.
    void drag(const engine::Point& from, const engine::Point& to, int steps, bool lift = true, int id = 1);
    void runFrames(int frames);

private:
    engine::RefPtr<engine::Scene> m_scene;
};

}  // namespace testsupport
