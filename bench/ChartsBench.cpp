// The charts screen with a 50-song chart: one frame (640 x 960, drawn by the renderer) while a
// finger drags the list, beside the floor: the same sprites, labels and coloured layers the
// screen shows, copied into a plain node moved by the same steps and drawn by the renderer alone
// (target within 1.5x). And building the screen from its layout file beside a tinyxml2 parse of
// that file alone (target within 10x). The list's covers show their placeholder: the download
// queue stays paused and the chart request goes nowhere (the client's proxy points at a closed
// loopback port; its failure arrives after the list was filled and is dropped).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/ListScreenBench.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScreenBench.h"
#include "engine/scene/Director.h"
#include "screens/browse/BillBoardLayer.h"

namespace {

using engine::Point;

const Point kDragStart(320, 220);
const Point kDragStep(0, 16);  // 24 x 16 = 384 points, the finger staying inside the 600-high list

// A chart answer of 50 songs with names as long as the catalogue's.
Json::Value chartAnswer() {
    Json::Value answer;
    Json::Value& songs = answer["getBillingBroad"];
    for (int i = 0; i < 50; ++i) {
        Json::Value song;
        const std::string n = std::to_string(i);
        song["AlbumId"] = "A00" + n;
        song["AlbumCode"] = "AC" + n;
        song["AlbumName"] = "專輯" + n;
        song["SongName"] = "想念昨天的約定" + n;
        song["SongCode"] = "S" + n;
        song["SingerId"] = n;
        song["SingerName"] = "呂韻文";
        song["ProductCode"] = "P" + n;
        song["href"] = "http://127.0.0.1:9/stream/P" + n + ".wav";
        songs.append(song);
    }
    return answer;
}

BillBoardLayer* chartsWithList(benchsupport::ListStage& stage) {
    BillBoardLayer* charts = engine::create<BillBoardLayer>(&BillBoardLayer::init);
    stage.run(charts);
    charts->onGetBillBoardDone(API_STATE_SUCCESS, chartAnswer(), "");
    engine::Director::getInstance()->step(0);
    return charts;
}

void BM_ChartListDrag(benchmark::State& state) {
    benchsupport::ListStage stage("charts-bench");
    BillBoardLayer* charts = chartsWithList(stage);
    benchsupport::framesWhileDragging(state, *charts->tableView(), kDragStart, kDragStep);
    state.counters["rows"] = static_cast<double>(charts->rows().size());
    if (charts->rows().size() != BillBoardLayer::kMaxRows) {
        state.SkipWithError("the chart shows no list");
    }
}
BENCHMARK(BM_ChartListDrag)->Unit(benchmark::kMicrosecond);

// The floor: what the list's frame shows, as plain nodes moved by the same steps.
void BM_PlainDrawables(benchmark::State& state) {
    benchsupport::plainFramesOf(
        state, "charts-bench",
        [](benchsupport::ListStage& stage) -> engine::Node* { return chartsWithList(stage); }, kDragStep);
}
BENCHMARK(BM_PlainDrawables)->Unit(benchmark::kMicrosecond);

// Building the screen: reading and building the layout, the chart page and the table.
void BM_BuildScreen(benchmark::State& state) {
    benchsupport::ListStage stage("charts-bench");
    benchsupport::buildScreens<BillBoardLayer>(state);
}
BENCHMARK(BM_BuildScreen)->Unit(benchmark::kMicrosecond);

void BM_ParseLayout(benchmark::State& state) {
    benchsupport::parseLayout(
        state, benchsupport::fileText(std::string(CANTORA_RESOURCE_DIR) + "/LM/BillBoardLayer.xml"));
}
BENCHMARK(BM_ParseLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(
        argc, argv,
        {
            {"frame while the chart list is dragged",
             {"chart list", "BM_ChartListDrag"},
             {"plain sprites and labels", "BM_PlainDrawables"},
             1.5},
            {"building the screen", {"build", "BM_BuildScreen"}, {"parse alone", "BM_ParseLayout"}, 10},
        });
}
