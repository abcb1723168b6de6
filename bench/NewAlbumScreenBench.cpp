// The new-albums screen: one frame of its wall of 36 albums while the wall scrolls, beside the
// renderer drawing the same number of plain sprites and labels (target: within 1.5x); and
// building the screen from its layout file, beside a plain tinyxml2 parse of that file (target:
// within 10x). The ratios of the medians are printed at the end.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/RatioReporter.h"
#include "bench/support/ScreenBench.h"
#include "engine/platform/FileUtils.h"
#include "screens/browse/NewAlbumLayer.h"
#include "session/DataManager.h"

namespace {

using engine::RefPtr;

constexpr int kAlbums = 36;

// A category answer of 36 albums whose covers are not on disk, so every tile shows the cover
// placeholder (the download queue stays paused: nothing is fetched).
Json::Value newAlbumAnswer() {
    Json::Value answer;
    for (int index = 0; index < kAlbums; ++index) {
        Json::Value album;
        album["AlbumId"] = std::to_string(20000 + index);
        album["AlbumCode"] = "A" + std::to_string(20000 + index);
        album["AlbumName"] = "城市裡的季節 " + std::to_string(index);
        album["SingerName"] = "邱慧詩";
        answer["getNewAlbum"].append(album);
    }
    return answer;
}

RefPtr<NewAlbumLayer> albumWall() {
    DataManager::GetSingleton()->pauseDownloadQueue();
    RefPtr<NewAlbumLayer> screen(engine::create<NewAlbumLayer>(&NewAlbumLayer::init));
    screen->onGetNewAlbumDone(API_STATE_SUCCESS, newAlbumAnswer(), "");
    return screen;
}

void BM_AlbumWallFrameWhileScrolling(benchmark::State& state) {
    RefPtr<NewAlbumLayer> screen = albumWall();
    benchsupport::wallFramesWhileScrolling(state, *screen, *screen->wallView());
}
BENCHMARK(BM_AlbumWallFrameWhileScrolling)->Unit(benchmark::kMillisecond);

// As many sprites (with the wall's pictures) and labels (with its texts) as the wall holds,
// spread over the frame in a plain node.
void BM_PlainSpritesAndLabels(benchmark::State& state) {
    RefPtr<NewAlbumLayer> screen = albumWall();
    benchsupport::plainSpritesAndLabelsFrames(state, *screen);
}
BENCHMARK(BM_PlainSpritesAndLabels)->Unit(benchmark::kMillisecond);

void BM_BuildNewAlbumScreen(benchmark::State& state) {
    benchsupport::buildScreens<NewAlbumLayer>(state);
}
BENCHMARK(BM_BuildNewAlbumScreen)->Unit(benchmark::kMicrosecond);

// The scene builder alone on the same file: what the screen adds is the rest of BM_BuildNewAlbumScreen.
void BM_BuildNewAlbumLayoutOnly(benchmark::State& state) {
    benchsupport::buildLayoutOnly(state, "NewAlbumLayer.xml");
}
BENCHMARK(BM_BuildNewAlbumLayoutOnly)->Unit(benchmark::kMicrosecond);

void BM_ParseNewAlbumLayout(benchmark::State& state) {
    benchsupport::parseLayout(
        state,
        benchsupport::fileText(engine::FileUtils::getInstance()->fullPathForFilename("NewAlbumLayer.xml")));
}
BENCHMARK(BM_ParseNewAlbumLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::ScreenWorld world("newalbum-bench");
    return benchsupport::runBenchmarks(
        argc, argv,
        {
            {"wall frame",
             {"album wall", "BM_AlbumWallFrameWhileScrolling"},
             {"plain", "BM_PlainSpritesAndLabels"},
             1.5},
            {"build", {"screen", "BM_BuildNewAlbumScreen"}, {"layout parse", "BM_ParseNewAlbumLayout"}, 10},
            {"scene builder share",
             {"layout built", "BM_BuildNewAlbumLayoutOnly"},
             {"screen", "BM_BuildNewAlbumScreen"},
             0},
        });
}
