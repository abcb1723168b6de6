/*
 * Puts a fresh scene on the director for each test and turns scripted gestures into touch
 * dispatcher calls. Time passes only in drag and runFrames, so a tap begins and ends within one
 * frame.
 */
#include "tests/support/StageFixture.h"

namespace testsupport {

void StageFixture::SetUp() {
    director()->setFrameSize(engine::Size(640, 960));
    director()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ExactFit);
    m_scene = engine::Scene::create();
    director()->runWithScene(m_scene);
    director()->step(0);
}

void StageFixture::TearDown() {
    m_scene.reset();
    director()->setRenderer(nullptr);
    director()->reset();
}

void StageFixture::tap(const engine::Point& at, int id) {
    press(at, id);
    release(at, id);
}

void StageFixture::drag(const engine::Point& from, const engine::Point& to, int steps, bool lift, int id) {
    press(from, id);
    for (int step = 1; step <= steps; ++step) {
        // Measured from the start point, so rounding does not build up; the cast avoids integer
        // division, which would give 0 until the last step.
        move(from + (to - from) * (static_cast<float>(step) / steps), id);
        director()->step(kFrame);
    }
    if (lift) {
        release(to, id);
    }
}

void StageFixture::runFrames(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        director()->step(kFrame);
    }
}

}  // namespace testsupport
