// The charts screen with a 50-song chart: one frame (640 x 960, drawn by the renderer) while a
// finger drags the list, beside the floor: the same sprites, labels and coloured layers the
// screen shows, copied into a plain node moved by the same steps and drawn by the renderer alone
// (target within 1.5x). And building the screen from its layout file beside a tinyxml2 parse of
// that file alone (target within 10x). The list's covers show their placeholder: the download
// queue stays paused and the chart request goes nowhere (the client's proxy points at a closed
// loopback port; its failure arrives after the list was filled and is dropped).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/support/RatioReporter.h"
#include "bench/support/ScreenBench.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FHttpClient.h"
#include "screens/browse/BillBoardLayer.h"
#include "session/DataManager.h"
#include "tests/support/ScratchDirectory.h"

namespace {

using engine::Point;
using engine::Size;

constexpr float kFrame = 1.0f / 60;
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 960;
constexpr int kFramesPerDrag = 24;
constexpr float kStep = 16;  // 24 x 16 = 384 points, the finger staying inside the 600-high list
const Point kDragStart(320, 220);

engine::Director* director() {
    return engine::Director::getInstance();
}

// The session a content layer needs, the build's resources on the client's search paths, and
// the frame drawn through the renderer at every step.
class World {
public:
    World() : m_writable("charts-bench"), m_renderer(kFrameWidth, kFrameHeight) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePathForTesting(m_writable.path().string());
        files->setResourceRoot(CANTORA_RESOURCE_DIR);
        files->setSearchPaths({"LM", "public"});
        ::setenv("http_proxy", "http://127.0.0.1:9", 1);
        m_session.Initialize();
        m_session.pauseDownloadQueue();
        director()->setFrameSize(Size(kFrameWidth, kFrameHeight));
        director()->setDesignResolutionSize(kFrameWidth, kFrameHeight, engine::ResolutionPolicy::ExactFit);
        director()->setRenderer(&m_renderer);
    }
    ~World() {
        director()->setRenderer(nullptr);
        director()->reset();
        FHttpClient::getInstance()->lazyFinalize();
        m_session.Finalize();
        ::unsetenv("http_proxy");
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::FileUtils::getInstance()->setWritablePathForTesting("");
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void run(engine::Node* content) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(
            engine::LayerColor::create(engine::Color4B(0x12, 0x16, 0x1F, 255), kFrameWidth, kFrameHeight));
        scene->addChild(content);
        director()->runWithScene(scene);
        director()->step(0);
    }

private:
    testsupport::ScratchDirectory m_writable;
    engine::Renderer m_renderer;
    DataManager m_session;
    ApiMusicTaskHelper m_music;
};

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

BillBoardLayer* chartsWithList(World& world) {
    BillBoardLayer* charts = engine::create<BillBoardLayer>(&BillBoardLayer::init);
    world.run(charts);
    charts->onGetBillBoardDone(API_STATE_SUCCESS, chartAnswer(), "");
    director()->step(0);
    return charts;
}

// Copies every visible sprite, label and coloured layer under `node` that the frame shows (on
// the screen, and inside its scroll view's view) into `floor`, at its world position.
void copyDrawables(const engine::Node* node, engine::Node* floor, engine::Rect shown) {
    if (!node->isVisible()) {
        return;
    }
    if (const auto* scroll = dynamic_cast<const engine::ScrollView*>(node)) {
        const Point origin = scroll->convertToWorldSpace(Point());
        const Size& view = scroll->getViewSize();
        shown = engine::Rect(origin.x, origin.y, view.width, view.height);
    }
    engine::Node* copy = nullptr;
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node); sprite && sprite->getTexture()) {
        copy = engine::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
    } else if (const auto* label = dynamic_cast<const engine::Label*>(node)) {
        copy = engine::Label::create(label->getString(), label->getFontName(), label->getFontSize());
    } else if (const auto* layer = dynamic_cast<const engine::LayerColor*>(node)) {
        copy = engine::LayerColor::create(engine::Color4B(0x1C, 0x22, 0x30, 255),
                                          layer->getContentSize().width, layer->getContentSize().height);
    }
    const Size& size = node->getContentSize();
    const Point anchor(node->getAnchorPoint().x * size.width, node->getAnchorPoint().y * size.height);
    const Point at = node->convertToWorldSpace(anchor);
    if (copy && shown.containsPoint(at)) {
        copy->setAnchorPoint(node->getAnchorPoint());
        copy->setScaleX(node->getScaleX());
        copy->setScaleY(node->getScaleY());
        copy->setPosition(at);
        floor->addChild(copy);
    }
    for (const engine::Node* child : node->getChildren()) {
        copyDrawables(child, floor, shown);
    }
}

void BM_ChartListDrag(benchmark::State& state) {
    World world;
    BillBoardLayer* charts = chartsWithList(world);
    engine::TouchDispatcher* touches = director()->getTouchDispatcher();
    const Point top = charts->tableView()->getContentOffset();
    Point finger = kDragStart;
    int frame = 0;
    touches->touchBegan(1, finger);
    for (auto _ : state) {
        if (frame == kFramesPerDrag) {
            touches->touchEnded(1, finger);
            charts->tableView()->getContainer()->stopAllActions();
            charts->tableView()->setContentOffset(top);
            finger = kDragStart;
            touches->touchBegan(1, finger);
            frame = 0;
        }
        finger = finger + Point(0, kStep);
        touches->touchMoved(1, finger);
        director()->step(kFrame);
        ++frame;
    }
    touches->touchEnded(1, finger);
    state.counters["rows"] = static_cast<double>(charts->rows().size());
    state.counters["cells"] = static_cast<double>(charts->tableView()->getContainer()->getChildrenCount());
    if (charts->rows().size() != BillBoardLayer::kMaxRows) {
        state.SkipWithError("the chart shows no list");
    }
}
BENCHMARK(BM_ChartListDrag)->Unit(benchmark::kMicrosecond);

// The floor: what the list's frame shows, as plain nodes moved by the same steps.
void BM_PlainDrawables(benchmark::State& state) {
    engine::Node* floor = engine::Node::create();
    size_t copies = 0;
    {
        World world;
        BillBoardLayer* charts = chartsWithList(world);
        copyDrawables(charts, floor, engine::Rect(0, 0, kFrameWidth, kFrameHeight));
        copies = floor->getChildrenCount();
        floor->retain();
    }
    World world;
    world.run(floor);
    floor->release();
    int frame = 0;
    for (auto _ : state) {
        if (frame == kFramesPerDrag) {
            floor->setPosition(Point());
            frame = 0;
        }
        floor->setPosition(floor->getPosition() + Point(0, kStep));
        director()->step(kFrame);
        ++frame;
    }
    state.counters["nodes"] = static_cast<double>(copies);
    if (copies == 0) {
        state.SkipWithError("nothing to draw");
    }
}
BENCHMARK(BM_PlainDrawables)->Unit(benchmark::kMicrosecond);

// Building the screen: reading and building the layout, the chart page and the table.
void BM_BuildScreen(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        engine::RefPtr<BillBoardLayer> charts(engine::create<BillBoardLayer>(&BillBoardLayer::init));
        if (!charts) {
            state.SkipWithError("the screen does not build");
            break;
        }
        benchmark::DoNotOptimize(charts.get());
        charts = nullptr;
        engine::AutoreleasePool::current().drain();  // the frame's end, as the director's step does
    }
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
