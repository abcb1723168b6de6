// Building a screen of 300 mixed elements beside a plain tinyxml2 parse of the same file, with the
// application's resource search paths ("LM", then "public"). Two builds are timed: the first one,
// with an empty texture cache and nothing resolved yet, and a rebuild once the pictures are
// loaded (what every screen after the first costs). The figures to watch are the ratios of the
// medians printed at the end (target for a rebuild: within 8x the plain parse).
//
// By default every benchmark runs 15 repetitions, interleaved in random order so that a slow
// moment of the machine does not fall on one benchmark alone; flags given on the command line
// take precedence.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/textures/TextureCache.h"
#include "framework/FBaseScene.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPictures.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kClientSearchPaths = {"LM", "public"};

void writePicture(const fs::path& path, int width, int height) {
    fs::create_directories(path.parent_path());
    testsupport::writeSolidPng(path, width, height, 0.8, 0.3, 0.1);
}

// 50 rows of six element types: labels, sprites, coloured layers, image items, nine-patches
// and buttons, 300 elements in all.
std::string mixedLayout() {
    std::string layer;
    for (int row = 0; row < 50; ++row) {
        std::string y = std::to_string(row * 18);
        std::string suffix = std::to_string(row);
        layer += "<title" + suffix + " Type=\"LabelTTF\" Text=\"新歌排行 " + suffix +
                 "\" FontSize=\"24\" PosX=\"10\" PosY=\"" + y + "\" Width=\"200\" Height=\"30\"/>";
        layer += "<cover" + suffix + " Type=\"Sprite\" Image=\"cover.png\" PosX=\"220\" PosY=\"" + y +
                 "\" Width=\"60\" Height=\"60\"/>";
        layer += "<band" + suffix + " Type=\"LayerColor\" Color=\"0x80FFFFFF\" PosX=\"0\" PosY=\"" + y +
                 "\" Width=\"640\" Height=\"18\"/>";
        layer += "<play" + suffix +
                 " Type=\"MenuItemImage\" NormalImage=\"button.png\" SelectedImage=\"button.png\"" +
                 " PosX=\"300\" PosY=\"" + y + "\" Width=\"40\" Height=\"40\"/>";
        layer += "<frame" + suffix +
                 " Type=\"Scale9Sprite\" Image=\"frame.9.png\" CapInsetsX=\"10\" CapInsetsY=\"10\"" +
                 " CapInsetsW=\"10\" CapInsetsH=\"10\" PosX=\"360\" PosY=\"" + y +
                 "\" Width=\"120\" Height=\"40\"/>";
        layer += "<ok" + suffix +
                 " Type=\"ControlButton\" NormalImage=\"button.png\" HighlightedImage=\"button.png\"" +
                 " PosX=\"500\" PosY=\"" + y + "\" Width=\"100\" Height=\"40\"/>";
    }
    return "<Screen><Layer>" + layer + "</Layer></Screen>";
}

class BenchScreen : public FBaseScene {};

// Pictures where the application keeps them: the screen's own under "LM", shared ones under
// "public", so that lookups go down both search paths.
class SceneBuilderFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        const fs::path& resources = m_resources.emplace("builder-bench").path();
        writePicture(resources / "LM" / "cover.png", 180, 180);
        writePicture(resources / "public" / "button.png", 80, 60);
        writePicture(resources / "public" / "frame.9.png", 34, 34);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(resources.string());
        files->setSearchPaths(kClientSearchPaths);
        m_layout = mixedLayout();
    }
    void TearDown(const benchmark::State&) override {
        engine::Director::getInstance()->reset();
        engine::TextureCache::getInstance()->removeAllTextures();
        m_resources.reset();
    }

protected:
    void buildScreen() {
        engine::RefPtr<BenchScreen> screen = engine::RefPtr<BenchScreen>::adopt(new BenchScreen());
        screen->init();
        screen->LoadFromBuffer(m_layout.data(), m_layout.size());
        screen->InitFBase(true);
        benchmark::DoNotOptimize(screen->getNode("ok49"));
        engine::AutoreleasePool::current().drain();
    }

    // Made in SetUp and removed in TearDown: the library makes every fixture before main runs.
    std::optional<testsupport::ScratchDirectory> m_resources;
    std::string m_layout;
};

BENCHMARK_DEFINE_F(SceneBuilderFixture, PlainTinyxml2Parse)(benchmark::State& state) {
    for (auto _ : state) {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        document.Parse(m_layout.data(), m_layout.size());
        benchmark::DoNotOptimize(document.FirstChildElement());
    }
}
BENCHMARK_REGISTER_F(SceneBuilderFixture, PlainTinyxml2Parse)->Unit(benchmark::kMicrosecond);

// As the first screen of a run: no picture loaded, no name resolved along the search paths.
BENCHMARK_DEFINE_F(SceneBuilderFixture, FirstBuild)(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths(kClientSearchPaths);
        state.ResumeTiming();
        buildScreen();
    }
}
BENCHMARK_REGISTER_F(SceneBuilderFixture, FirstBuild)->Unit(benchmark::kMicrosecond);

// As every later screen: the pictures are in the texture cache.
BENCHMARK_DEFINE_F(SceneBuilderFixture, WarmRebuild)(benchmark::State& state) {
    buildScreen();
    for (auto _ : state) {
        buildScreen();
    }
}
BENCHMARK_REGISTER_F(SceneBuilderFixture, WarmRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Defaults first, so that the same flags on the command line win.
    std::vector<char*> arguments = {argv[0], const_cast<char*>("--benchmark_repetitions=15"),
                                    const_cast<char*>("--benchmark_enable_random_interleaving=true")};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    const char* parse = "SceneBuilderFixture/PlainTinyxml2Parse";
    return benchsupport::runBenchmarks(
        static_cast<int>(arguments.size()) - 1, arguments.data(),
        {
            {"first build", {"first build", "SceneBuilderFixture/FirstBuild"}, {"plain parse", parse}, 0},
            {"warm rebuild", {"rebuild", "SceneBuilderFixture/WarmRebuild"}, {"plain parse", parse}, 8},
        });
}
