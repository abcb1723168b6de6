// The video screen: one frame of its wall of 30 music videos while the wall scrolls, beside the
// renderer drawing the same number of plain sprites and labels (target: within 1.5x); and
// building the screen from its layout file, beside a plain tinyxml2 parse of that file (target:
// within 10x). The ratios of the medians are printed at the end.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/RatioReporter.h"
#include "bench/support/ScreenBench.h"
#include "engine/platform/FileUtils.h"
#include "screens/browse/VideoLayer.h"
#include "session/DataManager.h"

namespace {

using engine::RefPtr;

constexpr int kVideos = 30;

// The music-video answer the screen reads: 30 videos whose pictures are not on disk, so every
// tile shows the cover placeholder.
Json::Value musicVideoAnswer() {
    Json::Value answer;
    for (int index = 0; index < kVideos; ++index) {
        Json::Value video;
        video["ProductCode"] = "V" + std::to_string(100000 + index);
        video["Image"] = "http://127.0.0.1:9/img/video/V" + std::to_string(index) + ".png";
        video["ProductName"] = "夜裡擁抱的時光 MV " + std::to_string(index);
        video["SingerName"] = "葉韻曉";
        video["href"] = "http://127.0.0.1:9/stream/V" + std::to_string(index) + ".avi";
        answer["getOnlineMV"].append(video);
    }
    return answer;
}

RefPtr<VideoLayer> videoWall() {
    RefPtr<VideoLayer> screen(engine::create<VideoLayer>(&VideoLayer::init));
    screen->onGetMVListDone(API_STATE_SUCCESS, musicVideoAnswer(), "");
    return screen;
}

void BM_VideoWallFrameWhileScrolling(benchmark::State& state) {
    RefPtr<VideoLayer> screen = videoWall();
    benchsupport::wallFramesWhileScrolling(state, *screen, *screen->wallView());
}
BENCHMARK(BM_VideoWallFrameWhileScrolling)->Unit(benchmark::kMillisecond);

// As many sprites (with the wall's pictures) and labels (with its texts) as the wall holds,
// spread over the frame in a plain node.
void BM_PlainSpritesAndLabels(benchmark::State& state) {
    RefPtr<VideoLayer> screen = videoWall();
    benchsupport::plainSpritesAndLabelsFrames(state, *screen);
}
BENCHMARK(BM_PlainSpritesAndLabels)->Unit(benchmark::kMillisecond);

void BM_BuildVideoScreen(benchmark::State& state) {
    benchsupport::buildScreens<VideoLayer>(state);
}
BENCHMARK(BM_BuildVideoScreen)->Unit(benchmark::kMicrosecond);

// The scene builder alone on the same file: what the screen adds is the rest of BM_BuildVideoScreen.
void BM_BuildVideoLayoutOnly(benchmark::State& state) {
    benchsupport::buildLayoutOnly(state, "VideoLayer.xml");
}
BENCHMARK(BM_BuildVideoLayoutOnly)->Unit(benchmark::kMicrosecond);

void BM_ParseVideoLayout(benchmark::State& state) {
    benchsupport::parseLayout(
        state,
        benchsupport::fileText(engine::FileUtils::getInstance()->fullPathForFilename("VideoLayer.xml")));
}
BENCHMARK(BM_ParseVideoLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::ScreenWorld world("video-bench");
    return benchsupport::runBenchmarks(
        argc, argv,
        {
            {"wall frame",
             {"video wall", "BM_VideoWallFrameWhileScrolling"},
             {"plain", "BM_PlainSpritesAndLabels"},
             1.5},
            {"build", {"screen", "BM_BuildVideoScreen"}, {"layout parse", "BM_ParseVideoLayout"}, 10},
            {"scene builder share",
             {"layout built", "BM_BuildVideoLayoutOnly"},
             {"screen", "BM_BuildVideoScreen"},
             0},
        });
}
