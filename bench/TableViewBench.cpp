// A 640 x 400 table of 60-high rows dragged by the finger through one screen, a frame per
// step: the touch goes through the real touch dispatcher, and each director step draws the
// frame (640 x 960) through the renderer, as the host does. The same drag over 20 rows and over
// 2000 rows: since only the visible cells exist, the frame cost must not grow with the list
// (target: 2000 rows within 1.2x of 20 rows, ratio of the medians). Beside them, the floor: the
// same number of cells in a plain node moved by the same steps and drawn the same way, with no
// table logic at all.
#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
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
constexpr int kFrameWidth = 640;  // the design size, drawn one pixel per unit
constexpr int kFrameHeight = 960;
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

// A running scene holding `content`, drawn at every step into a frame of the design size; the
// director is reset when the stage goes.
class Stage {
public:
    explicit Stage(engine::Node* content) : m_renderer(kFrameWidth, kFrameHeight) {
        director()->setFrameSize(Size(kFrameWidth, kFrameHeight));
        director()->setDesignResolutionSize(kFrameWidth, kFrameHeight, engine::ResolutionPolicy::ExactFit);
        director()->setRenderer(&m_renderer);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(content);
        director()->runWithScene(scene);
        director()->step(0);
    }
    ~Stage() {
        director()->setRenderer(nullptr);
        director()->reset();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Whether the last frame shows the strips' green anywhere down the middle of the frame.
    bool showsStrips() const {
        for (int y = 0; y < m_renderer.frameHeight(); ++y) {
            if (m_renderer.pixelAt(m_renderer.frameWidth() / 2, y).g == 80) {
                return true;
            }
        }
        return false;
    }

private:
    engine::Renderer m_renderer;
};

void BM_TableDrag(benchmark::State& state) {
    auto rowCount = static_cast<unsigned>(state.range(0));
    engine::Layer* screen = engine::Layer::create();
    Rows* rows = Rows::create(rowCount);
    screen->addChild(rows);
    engine::TableView* table = engine::TableView::create(rows, kViewSize);
    table->setPosition(Point(0, 300));
    screen->addChild(table);
    Stage stage(screen);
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
    if (!stage.showsStrips()) {
        state.SkipWithError("the frame shows no cell");
    }
}
BENCHMARK(BM_TableDrag)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The floor: eight strips in a plain node moved by the same steps and drawn, no table, no touches.
void BM_StaticCells(benchmark::State& state) {
    engine::Node* container = engine::Node::create();
    for (int row = 0; row < 8; ++row) {
        engine::LayerColor* strip =
            engine::LayerColor::create(engine::Color4B(80, 80, 120, 255), kViewSize.width, kRowHeight - 2);
        strip->setPosition(Point(0, row * kRowHeight));
        container->addChild(strip);
    }
    Stage stage(container);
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
    if (!stage.showsStrips()) {
        state.SkipWithError("the frame shows no strip");
    }
}
BENCHMARK(BM_StaticCells)->Unit(benchmark::kMicrosecond);

}  // namespace

// The frame cost of the long list as a multiple of the short one, and of the floor.
int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(
        argc, argv,
        {
            {"frame while dragging", {"2000 rows", "BM_TableDrag/2000"}, {"20 rows", "BM_TableDrag/20"}, 1.2},
            {"2000-row table beside the floor",
             {"2000 rows", "BM_TableDrag/2000"},
             {"8 plain strips moved", "BM_StaticCells"}},
        });
}
