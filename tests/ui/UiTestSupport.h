#pragma once

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace uitest {

// A PNG of one colour in this run's temporary directory; returns its full path.
inline std::string writePicture(const std::string& name, int width, int height) {
    std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("cantora-ui-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    std::string path = (directory / name).string();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, 0.2, 0.6, 0.3);
    cairo_paint(context);
    cairo_destroy(context);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return path;
}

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
};

}  // namespace uitest
