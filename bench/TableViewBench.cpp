// A 640 x 400 table of 60-high rows dragged by the finger through one screen, a frame per
// step, through the real touch dispatcher and director. The same drag over 20 rows and over
// 2000 rows: since only the visible cells exist, the frame cost must not grow with the list
// (target: 2000 rows within 1.2x of 20 rows). Beside them, the floor: the same number of
// cells in a plain node moved by the same steps, with no table logic at all.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TableView.h"

namespace {

using engine::Point;
using engine::RefPtr;
using engine::Size;

constexpr float kFrame = 1.0f / 60;
constexpr float kRowHeight = 60;
const Size kViewSize(640, 400);
constexpr int kFramesPerScreen = 24;
constexpr float kStep = 16;  // 24 x 16 = 384 points: about one screen, the finger staying in the view

// Rows as a screen builds them: a reused cell is emptied and refilled with a coloured strip.
class Rows : public engine::Layer, public engine::TableViewDataSource {
public:
    static Rows* create(unsigned count) {
        Rows* rows = engine::create<Rows>(&Rows::init);
        rows->m_count = count;
        return rows;
    }
    Size cellSizeForTable(engine::TableView*) override { return Size(kViewSize.width, kRowHeight); }
    unsigned numberOfCellsInTableView(engine::TableView*) override { return m_count; }
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override {
        engine::TableViewCell* cell = table->dequeueCell();
        if (cell) {
            cell->removeAllChildren();
        } else {
            cell = engine::TableViewCell::create();
        }
        auto shade = static_cast<uint8_t>(idx % 200);
        cell->addChild(engine::LayerColor::create(engine::Color4B(shade, 80, 120, 255), kViewSize.width,
                                                  kRowHeight - 2));
        return cell;
    }

private:
    unsigned m_count = 0;
};

engine::Director* director() {
    return engine::Director::getInstance();
}

// Runs a scene holding `content`; every benchmark resets the director when it is done.
void startScene(engine::Node* content) {
    director()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ExactFit);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(content);
    director()->runWithScene(scene);
    director()->step(0);
}

void BM_TableDrag(benchmark::State& state) {
    auto rowCount = static_cast<unsigned>(state.range(0));
    engine::Layer* screen = engine::Layer::create();
    Rows* rows = Rows::create(rowCount);
    screen->addChild(rows);
    engine::TableView* table = engine::TableView::create(rows, kViewSize);
    table->setPosition(Point(0, 300));
    screen->addChild(table);
    startScene(screen);
    table->reloadData();
    engine::TouchDispatcher* touches = director()->getTouchDispatcher();
    Point top = table->getContentOffset();
    Point finger(320, 310);
    int frame = 0;
    touches->touchBegan(1, finger);
    for (auto _ : state) {
        if (frame == kFramesPerScreen) {
            // One screen dragged: lift, stop the coasting and start again from the top.
            touches->touchEnded(1, finger);
            table->getContainer()->stopAllActions();
            table->setContentOffset(top);
            finger = Point(320, 310);
            touches->touchBegan(1, finger);
            frame = 0;
        }
        finger = finger + Point(0, kStep);
        touches->touchMoved(1, finger);
        director()->step(kFrame);
        ++frame;
    }
    touches->touchEnded(1, finger);
    state.counters["cells"] = static_cast<double>(table->getContainer()->getChildrenCount());
    director()->reset();
}
BENCHMARK(BM_TableDrag)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The floor: eight strips in a plain node moved by the same steps, no table, no touches.
void BM_StaticCells(benchmark::State& state) {
    engine::Node* container = engine::Node::create();
    for (int row = 0; row < 8; ++row) {
        engine::LayerColor* strip =
            engine::LayerColor::create(engine::Color4B(80, 80, 120, 255), kViewSize.width, kRowHeight - 2);
        strip->setPosition(Point(0, row * kRowHeight));
        container->addChild(strip);
    }
    startScene(container);
    int frame = 0;
    for (auto _ : state) {
        if (frame == kFramesPerScreen) {
            container->setPosition(Point());
            frame = 0;
        }
        container->setPosition(container->getPosition() + Point(0, kStep));
        director()->step(kFrame);
        ++frame;
    }
    director()->reset();
}
BENCHMARK(BM_StaticCells)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then the frame cost of the long list as a multiple of the short one.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        double shortList = m_times["BM_TableDrag/20"];
        double longList = m_times["BM_TableDrag/2000"];
        double floor = m_times["BM_StaticCells"];
        if (shortList > 0 && longList > 0) {
            std::printf(
                "frame while dragging: 20 rows %.2f us, 2000 rows %.2f us, ratio %.2f (target <= 1.2)\n",
                shortList, longList, longList / shortList);
        }
        if (floor > 0 && longList > 0) {
            std::printf("frame of 8 plain strips moved: %.2f us (2000-row table at %.2fx)\n", floor,
                        longList / floor);
        }
    }

private:
    std::map<std::string, double> m_times;  // real time per iteration, microseconds
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
