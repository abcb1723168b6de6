#pragma once
// What the benchmarks of list screens share: a stage that runs a content layer in a scene drawn
// by the renderer at every step, a finger dragging a list across frames, and the floor of those
// frames: the same sprites, labels and coloured layers copied into a plain node moved by the same
// steps.
//
//     void BM_ListDrag(benchmark::State& state) {
//         benchsupport::ListStage stage("charts-bench");
//         BillBoardLayer* charts = filledCharts(stage);
//         benchsupport::framesWhileDragging(state, *charts->tableView(), {320, 220}, {0, 16});
//     }
//     void BM_Plain(benchmark::State& state) {
//         benchsupport::plainFramesOf(state, "charts-bench", filledCharts, {0, 16});
//     }
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "tests/support/ScratchDirectory.h"

namespace engine {
class Node;
class Renderer;
class TableView;
}  // namespace engine
class ApiMusicTaskHelper;
class DataManager;

namespace benchsupport {

// The session a content layer needs over the build's resources (search paths "LM", "public"),
// with the download queue paused and every request sent to a closed loopback port, and the frame
// (640 x 960) drawn through the renderer at every director step.
class ListStage {
public:
    explicit ListStage(const std::string& scratchPrefix);
    ~ListStage();
    ListStage(const ListStage&) = delete;
    ListStage& operator=(const ListStage&) = delete;

    DataManager& session() { return *m_session; }
    // Runs `content` over a dark background as the director's scene and draws a first frame.
    void run(engine::Node* content);

private:
    testsupport::ScratchDirectory m_writable;
    std::unique_ptr<engine::Renderer> m_renderer;
    std::unique_ptr<DataManager> m_session;
    std::unique_ptr<ApiMusicTaskHelper> m_music;
};

// Times one frame per iteration while a finger that went down at `start` moves `step` further
// every frame; after 24 frames the finger lifts, the list goes back to where it started, and the
// drag begins again.
void framesWhileDragging(benchmark::State& state, engine::TableView& list, const engine::Point& start,
                         const engine::Point& step);

// The floor of framesWhileDragging: what `makeScreen` (run on a first stage) shows, copied into a
// plain node on a second stage, moved by `step` every frame and back after 24; counts the copies
// in the counter "nodes".
using ScreenMaker = engine::Node* (*)(ListStage& stage);
void plainFramesOf(benchmark::State& state, const std::string& scratchPrefix, ScreenMaker makeScreen,
                   const engine::Point& step);

}  // namespace benchsupport
