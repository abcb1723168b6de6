// The events and the recommendations screens with 20 events each: one frame (640 x 960, drawn by
// the renderer) while a finger drags the screen's banner strip, beside the floor of the same
// sprites, labels and coloured layers in a plain node moved by the same steps (target within
// 1.5x); and building the events screen from its layout file beside a tinyxml2 parse of that
// file alone (target within 10x; the recommendations screen has no layout file). The banners show
// their placeholder: the download queue is paused and its requests go to a closed loopback port.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/ListScreenBench.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScreenBench.h"
#include "engine/scene/Director.h"
#include "screens/browse/ActivityLayer.h"
#include "screens/browse/RecommendLayer.h"
#include "session/DataManager.h"

namespace {

using engine::Point;

constexpr int kEvents = 20;

// The events strip runs across the top (540 x 179 at (43, 710)); the recommendations strip down
// the left side (179 x 650 at (10, 220)). Each drag of 24 frames stays inside its strip.
const Point kEventsDragStart(560, 800);
const Point kEventsDragStep(-16, 0);
const Point kRecommendDragStart(100, 820);
const Point kRecommendDragStep(0, -16);

// An event as the main scene reads it from the event list: a title, a date, its banners, two
// prizes and three songs.
PromoEventData event(int index) {
    const std::string n = std::to_string(index);
    PromoEventData event;
    event.title = "夏日音樂祭 " + n;
    event.eventDate = "2026/07/01 ~ 2026/08/31";
    event.eventCode = "a" + std::to_string(100000 + index);
    event.eventText = "收聽活動歌曲，分享給朋友，就有機會獲得演唱會門票。";
    event.prizeTexts = {"演唱會門票兩張", "簽名專輯一張"};
    event.outsideImage = "event" + n + "-out.png";
    event.insideImage = "event" + n + "-in.png";
    event.eventImage1 = "event" + n + "-1.png";
    event.eventImage2 = "event" + n + "-2.png";
    event.mediaType = "audio";
    for (int song = 0; song < 3; ++song) {
        EventContent content;
        content.productCode = "P" + n + "-" + std::to_string(song);
        content.songName = "想念昨天的約定 " + std::to_string(song);
        content.albumName = "城市裡的季節";
        content.singerName = "呂韻文";
        content.mediaType = "audio";
        event.contents.push_back(content);
    }
    return event;
}

// The screen entered as the main scene shows it, with no picture fetched while it is timed.
template <class Screen>
Screen* entered(benchsupport::ListStage& stage, ContentLayer content) {
    DataManager& session = stage.session();
    session.clearPromoEventList();
    session.clearRecommendedList();
    for (int index = 0; index < kEvents; ++index) {
        session.addDataToPromoEventList(event(index));
        session.addDataToRecommendedList(event(index));
    }
    session.setNowContent(content);
    Screen* screen = engine::create<Screen>(&Screen::init);
    stage.run(screen);
    session.pauseDownloadQueue();
    session.clearDownloadQueue();
    engine::Director::getInstance()->step(0);
    return screen;
}

engine::Node* enteredEvents(benchsupport::ListStage& stage) {
    return entered<ActivityLayer>(stage, CONTENT_ACTIVITY);
}

engine::Node* enteredRecommendations(benchsupport::ListStage& stage) {
    return entered<RecommendLayer>(stage, CONTENT_RECOMMEND);
}

void BM_EventStripDrag(benchmark::State& state) {
    benchsupport::ListStage stage("events-bench");
    auto* events = static_cast<ActivityLayer*>(enteredEvents(stage));
    benchsupport::framesWhileDragging(state, *events->bannerTable(), kEventsDragStart, kEventsDragStep);
}
BENCHMARK(BM_EventStripDrag)->Unit(benchmark::kMicrosecond);

void BM_EventsPlainDrawables(benchmark::State& state) {
    benchsupport::plainFramesOf(state, "events-bench", enteredEvents, kEventsDragStep);
}
BENCHMARK(BM_EventsPlainDrawables)->Unit(benchmark::kMicrosecond);

void BM_RecommendStripDrag(benchmark::State& state) {
    benchsupport::ListStage stage("recommend-bench");
    auto* recommendations = static_cast<RecommendLayer*>(enteredRecommendations(stage));
    benchsupport::framesWhileDragging(state, *recommendations->getTableView(), kRecommendDragStart,
                                      kRecommendDragStep);
}
BENCHMARK(BM_RecommendStripDrag)->Unit(benchmark::kMicrosecond);

void BM_RecommendPlainDrawables(benchmark::State& state) {
    benchsupport::plainFramesOf(state, "recommend-bench", enteredRecommendations, kRecommendDragStep);
}
BENCHMARK(BM_RecommendPlainDrawables)->Unit(benchmark::kMicrosecond);

void BM_BuildEventsScreen(benchmark::State& state) {
    benchsupport::ListStage stage("events-bench");
    benchsupport::buildScreens<ActivityLayer>(state);
}
BENCHMARK(BM_BuildEventsScreen)->Unit(benchmark::kMicrosecond);

void BM_ParseEventsLayout(benchmark::State& state) {
    benchsupport::parseLayout(
        state, benchsupport::fileText(std::string(CANTORA_RESOURCE_DIR) + "/LM/ActivityLayer.xml"));
}
BENCHMARK(BM_ParseEventsLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv,
                                       {
                                           {"frame while the events strip is dragged",
                                            {"events strip", "BM_EventStripDrag"},
                                            {"plain sprites and labels", "BM_EventsPlainDrawables"},
                                            1.5},
                                           {"frame while the recommendations strip is dragged",
                                            {"recommendations strip", "BM_RecommendStripDrag"},
                                            {"plain sprites and labels", "BM_RecommendPlainDrawables"},
                                            1.5},
                                           {"building the events screen",
                                            {"build", "BM_BuildEventsScreen"},
                                            {"parse alone", "BM_ParseEventsLayout"},
                                            10},
                                       });
}
