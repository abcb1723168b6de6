#pragma once
// What the screen benchmarks share: the session objects a screen reads, a wall's frame while it
// scrolls beside the floor of the same sprites and labels in a plain node, and a layout file's
// build beside its plain tinyxml2 parse.
//
//     void BM_WallFrame(benchmark::State& state) {
//         RefPtr<VideoLayer> screen = filledScreen();
//         benchsupport::wallFramesWhileScrolling(state, *screen, *screen->wallView());
//     }
//     void BM_Plain(benchmark::State& state) { benchsupport::plainSpritesAndLabelsFrames(state,
//     *filledScreen()); } void BM_LayoutOnly(benchmark::State& state) { benchsupport::buildLayoutOnly(state,
//     "VideoLayer.xml"); } void BM_Parse(benchmark::State& state) { benchsupport::parseLayout(state,
//     benchsupport::fileText(path)); }
//
//     int main(int argc, char** argv) {
//         benchsupport::ScreenWorld world("video-bench");
//         return benchsupport::runBenchmarks(argc, argv, {...});
//     }
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "tests/support/ScratchDirectory.h"

namespace engine {
class Node;
}
class DataManager;
class UserInfo;
class myScrollView;

namespace benchsupport {

// The frame every screen benchmark draws, in design units and in pixels.
inline const engine::Size kScreenDesignSize(640, 960);

// The session and player objects over the build's resources (search paths "LM", "public") and
// a scratch writable path named after `scratchPrefix`; torn down, with the director, at the end.
class ScreenWorld {
public:
    explicit ScreenWorld(const std::string& scratchPrefix);
    ~ScreenWorld();
    ScreenWorld(const ScreenWorld&) = delete;
    ScreenWorld& operator=(const ScreenWorld&) = delete;

private:
    testsupport::ScratchDirectory m_writable;
    std::unique_ptr<DataManager> m_session;
    std::unique_ptr<UserInfo> m_player;
};

// Times one frame of `screen` per iteration while `wall` (inside it) moves a little every
// frame, from top to bottom and round again. Captions are rasterised before the timing starts.
void wallFramesWhileScrolling(benchmark::State& state, engine::Node& screen, myScrollView& wall);

// Times one frame of a plain node holding as many sprites (with `screen`'s textures) and labels
// (with its texts) as `screen` holds, spread over the frame; counts them in the counters
// "sprites" and "labels".
void plainSpritesAndLabelsFrames(benchmark::State& state, const engine::Node& screen);

// Times building a `Screen` through its init, each one let go at the frame's end as the
// director's step lets go of what a frame made.
template <class Screen>
void buildScreens(benchmark::State& state) {
    for (auto _ : state) {
        engine::RefPtr<Screen> screen(engine::create<Screen>(&Screen::init));
        if (!screen) {
            state.SkipWithError("the screen does not build");
            break;
        }
        benchmark::DoNotOptimize(screen.get());
        screen = nullptr;
        engine::AutoreleasePool::current().drain();
    }
}

// Times the scene builder alone building `layoutFile` (found on the search paths).
void buildLayoutOnly(benchmark::State& state, const std::string& layoutFile);

// The text of the file at `path` (empty when it cannot be read).
std::string fileText(const std::string& path);

// Times a plain tinyxml2 parse of `text`; skips with an error when it does not parse.
void parseLayout(benchmark::State& state, const std::string& text);

}  // namespace benchsupport
