// Building a screen of about 300 mixed elements beside a plain tinyxml2 parse of the same file.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <filesystem>
#include <optional>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "framework/FBaseScene.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPictures.h"

namespace {

namespace fs = std::filesystem;

void writePicture(const fs::path& path, int width, int height) {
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

class SceneBuilderFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override {
        const fs::path& resources = m_resources.emplace("builder-bench").path();
        writePicture(resources / "cover.png", 180, 180);
        writePicture(resources / "button.png", 80, 60);
        writePicture(resources / "frame.9.png", 34, 34);
        engine::FileUtils::getInstance()->setResourceRoot(resources.string());
        m_layout = mixedLayout();
    }
    void TearDown(const benchmark::State&) override {
        engine::Director::getInstance()->reset();
        m_resources.reset();
    }

protected:
    // Made in SetUp and removed in TearDown: the library makes every fixture before main runs.
    std::optional<testsupport::ScratchDirectory> m_resources;
    std::string m_layout;
};

BENCHMARK_F(SceneBuilderFixture, PlainTinyxml2Parse)(benchmark::State& state) {
    for (auto _ : state) {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        document.Parse(m_layout.data(), m_layout.size());
        benchmark::DoNotOptimize(document.FirstChildElement());
    }
}

BENCHMARK_F(SceneBuilderFixture, BuildScreen)(benchmark::State& state) {
    engine::RefPtr<BenchScreen> warmUp = engine::RefPtr<BenchScreen>::adopt(new BenchScreen());
    warmUp->init();
    warmUp->LoadFromBuffer(m_layout.data(), m_layout.size());
    warmUp->InitFBase(true);  // loads the pictures into the texture cache once
    for (auto _ : state) {
        engine::RefPtr<BenchScreen> screen = engine::RefPtr<BenchScreen>::adopt(new BenchScreen());
        screen->init();
        screen->LoadFromBuffer(m_layout.data(), m_layout.size());
        screen->InitFBase(true);
        benchmark::DoNotOptimize(screen->getNode("ok49"));
        engine::AutoreleasePool::current().drain();
    }
}

}  // namespace

BENCHMARK_MAIN();
