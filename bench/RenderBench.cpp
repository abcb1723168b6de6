// One frame of 30 cover sprites with 30 Chinese captions in the 640 x 960 design space, drawn
// by our renderer, beside plain Cairo painting the same pictures and a filled rectangle per
// caption. The argument is the frame size in percent of the design size (100: one pixel per
// unit; 75: a smaller window, so every picture is resampled). The figures to watch are the
// ratios of the medians printed at the end (target: within 1.5x) and the absolute frame time (under 8 ms).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/textures/Texture2D.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

namespace {

using engine::RefPtr;

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 960;
constexpr int kColumns = 5;
constexpr int kRows = 6;
constexpr int kCoverSide = 100;

// A cover picture with a gradient, so that painting it is real work.
cairo_surface_t* makeCover(int index) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCoverSide, kCoverSide);
    cairo_t* context = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, kCoverSide, kCoverSide);
    cairo_pattern_add_color_stop_rgb(gradient, 0, (index % 5) / 5.0, 0.3, 0.8);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.9, (index % 7) / 7.0, 0.2);
    cairo_set_source(context, gradient);
    cairo_paint(context);
    cairo_pattern_destroy(gradient);
    cairo_destroy(context);
    return surface;
}

// Where the cell of a cover lies: its centre in design space (y up).
engine::Point coverCentre(int index) {
    int column = index % kColumns;
    int row = index / kColumns;
    return engine::Point(64 + column * 128.0f, kFrameHeight - 100 - row * 160.0f);
}

struct Scene {
    RefPtr<engine::Node> root;
    std::vector<RefPtr<engine::Texture2D>> covers;
    std::vector<engine::Rect> captionBoxes;  // design space
};

Scene& scene() {
    static Scene built = [] {
        Scene made;
        made.root = engine::Node::create();
        for (int index = 0; index < kColumns * kRows; ++index) {
            made.covers.push_back(engine::Texture2D::createWithSurface(makeCover(index)));
            engine::Point centre = coverCentre(index);
            engine::Sprite* cover = engine::Sprite::createWithTexture(made.covers.back());
            cover->setPosition(centre);
            made.root->addChild(cover);
            engine::Label* caption =
                engine::Label::create("新歌排行 " + std::to_string(index + 1), "Helvetica", 20);
            caption->setPosition(centre.x, centre.y - 65);
            made.root->addChild(caption);
            made.captionBoxes.push_back(caption->boundingBox());
        }
        engine::Director::getInstance()->reset();  // the scene holds what it needs
        return made;
    }();
    return built;
}

int scaled(int length, const benchmark::State& state) {
    return static_cast<int>(length * state.range(0) / 100);
}

void BM_RendererFrame(benchmark::State& state) {
    Scene& frame = scene();
    engine::Renderer renderer(scaled(kFrameWidth, state), scaled(kFrameHeight, state));
    frame.root->renderFrame(renderer, engine::Size(kFrameWidth, kFrameHeight));  // captions rasterised once
    for (auto _ : state) {
        frame.root->renderFrame(renderer, engine::Size(kFrameWidth, kFrameHeight));
        benchmark::DoNotOptimize(renderer.pixelAt(0, 0));
    }
}
BENCHMARK(BM_RendererFrame)->Arg(100)->Arg(75)->Unit(benchmark::kMillisecond);

void BM_CairoDirect(benchmark::State& state) {
    Scene& frame = scene();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, scaled(kFrameWidth, state),
                                                          scaled(kFrameHeight, state));
    cairo_t* context = cairo_create(surface);
    cairo_scale(context, state.range(0) / 100.0, state.range(0) / 100.0);
    for (auto _ : state) {
        cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(context, 0, 0, 0);
        cairo_paint(context);
        cairo_set_operator(context, CAIRO_OPERATOR_OVER);
        for (size_t index = 0; index < frame.covers.size(); ++index) {
            engine::Point centre = coverCentre(static_cast<int>(index));
            cairo_set_source_surface(context, frame.covers[index]->surface(), centre.x - kCoverSide / 2,
                                     kFrameHeight - centre.y - kCoverSide / 2);
            cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_BILINEAR);  // as the renderer
            cairo_paint(context);
            const engine::Rect& box = frame.captionBoxes[index];
            cairo_rectangle(context, box.origin.x, kFrameHeight - box.getMaxY(), box.size.width,
                            box.size.height);
            cairo_set_source_rgb(context, 1, 1, 1);
            cairo_fill(context);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface)[0]);
    }
    cairo_destroy(context);
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoDirect)->Arg(100)->Arg(75)->Unit(benchmark::kMillisecond);

}  // namespace

// For each frame size, our frame time as a multiple of plain Cairo's.
int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(
        argc, argv,
        {
            {"frame at 100%",
             {"renderer", "BM_RendererFrame/100"},
             {"plain Cairo", "BM_CairoDirect/100"},
             1.5},
            {"frame at 75%", {"renderer", "BM_RendererFrame/75"}, {"plain Cairo", "BM_CairoDirect/75"}, 1.5},
        });
}
