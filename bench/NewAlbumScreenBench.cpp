// The new-albums screen: one frame of its wall of 36 albums while the wall scrolls, beside the
// renderer drawing the same number of plain sprites and labels (target: within 1.5x); and
// building the screen from its layout file, beside a plain tinyxml2 parse of that file (target:
// within 10x). The ratios of the medians are printed at the end.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "framework/FBaseScene.h"
#include "framework/widgets/myScrollView.h"
#include "screens/browse/NewAlbumLayer.h"
#include "session/DataManager.h"
#include "session/UserInfo.h"
#include "tests/support/ScratchDirectory.h"

namespace {

using engine::RefPtr;

constexpr int kAlbums = 36;
const engine::Size kDesignSize(640, 960);

// The session objects the screen reads, over the build's resources and a scratch writable path.
struct World {
    testsupport::ScratchDirectory writable{"newalbum-bench"};
    std::unique_ptr<DataManager> session;
    std::unique_ptr<UserInfo> player;

    World() {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePathForTesting(writable.path().string());
        files->setResourceRoot(CANTORA_RESOURCE_DIR);
        files->setSearchPaths({"LM", "public"});
        session = std::make_unique<DataManager>();
        session->Initialize();
        player = std::make_unique<UserInfo>();
    }
    ~World() {
        session->clearDownloadQueue();
        player.reset();
        session->Finalize();
        session.reset();
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::FileUtils::getInstance()->setWritablePathForTesting("");
    }
};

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

void collect(engine::Node* node, std::vector<engine::Sprite*>& sprites, std::vector<engine::Label*>& labels) {
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        sprites.push_back(sprite);
    }
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        labels.push_back(label);
    }
    for (engine::Node* child : node->getChildren()) {
        collect(child, sprites, labels);
    }
}

// Moves the wall a little every frame, from top to bottom and round again.
void scrollStep(NewAlbumLayer& screen, int frame) {
    myScrollView* wall = screen.wallView();
    const float low = wall->minContainerOffset().y;
    const float span = wall->maxContainerOffset().y - low;
    wall->setContentOffset(engine::Point(0, low + static_cast<float>((frame * 7) % 1000) / 1000 * span));
}

void BM_AlbumWallFrameWhileScrolling(benchmark::State& state) {
    RefPtr<NewAlbumLayer> screen = albumWall();
    engine::Renderer renderer(640, 960);
    screen->renderFrame(renderer, kDesignSize);  // captions rasterised once
    int frame = 0;
    for (auto _ : state) {
        scrollStep(*screen, ++frame);
        screen->renderFrame(renderer, kDesignSize);
    }
}
BENCHMARK(BM_AlbumWallFrameWhileScrolling)->Unit(benchmark::kMillisecond);

// As many sprites (with the wall's pictures) and labels (with its texts) as the wall holds,
// spread over the frame in a plain node.
void BM_PlainSpritesAndLabels(benchmark::State& state) {
    RefPtr<NewAlbumLayer> screen = albumWall();
    std::vector<engine::Sprite*> wallSprites;
    std::vector<engine::Label*> wallLabels;
    collect(screen.get(), wallSprites, wallLabels);
    RefPtr<engine::Node> root(engine::Node::create());
    int placed = 0;
    auto place = [&](engine::Node* node) {
        node->setPosition(static_cast<float>(40 + (placed * 97) % 560),
                          static_cast<float>(40 + (placed * 61) % 880));
        root->addChild(node);
        ++placed;
    };
    for (engine::Sprite* sprite : wallSprites) {
        engine::Sprite* plain = sprite->getTexture() ? engine::Sprite::createWithTexture(
                                                           sprite->getTexture(), sprite->getTextureRect())
                                                     : nullptr;
        if (plain) {
            plain->setScaleX(sprite->getScaleX());
            plain->setScaleY(sprite->getScaleY());
            place(plain);
        }
    }
    for (engine::Label* label : wallLabels) {
        place(engine::Label::create(label->getString(), label->getFontName(), label->getFontSize()));
    }
    state.counters["sprites"] = static_cast<double>(wallSprites.size());
    state.counters["labels"] = static_cast<double>(wallLabels.size());
    engine::Renderer renderer(640, 960);
    root->renderFrame(renderer, kDesignSize);
    for (auto _ : state) {
        root->renderFrame(renderer, kDesignSize);
    }
}
BENCHMARK(BM_PlainSpritesAndLabels)->Unit(benchmark::kMillisecond);

void BM_BuildNewAlbumScreen(benchmark::State& state) {
    for (auto _ : state) {
        RefPtr<NewAlbumLayer> screen(engine::create<NewAlbumLayer>(&NewAlbumLayer::init));
        benchmark::DoNotOptimize(screen.get());
    }
}
BENCHMARK(BM_BuildNewAlbumScreen)->Unit(benchmark::kMicrosecond);

// The scene builder alone on the same file: what the screen adds is the rest of BM_BuildNewAlbumScreen.
class LayoutOnly : public FBaseScene {};

void BM_BuildNewAlbumLayoutOnly(benchmark::State& state) {
    for (auto _ : state) {
        RefPtr<LayoutOnly> layout = RefPtr<LayoutOnly>::adopt(new LayoutOnly());
        benchmark::DoNotOptimize(layout->LoadFromFile("NewAlbumLayer.xml") && layout->InitFBase(false));
    }
}
BENCHMARK(BM_BuildNewAlbumLayoutOnly)->Unit(benchmark::kMicrosecond);

void BM_ParseNewAlbumLayout(benchmark::State& state) {
    std::ifstream file(engine::FileUtils::getInstance()->fullPathForFilename("NewAlbumLayer.xml"));
    std::stringstream text;
    text << file.rdbuf();
    const std::string layout = text.str();
    for (auto _ : state) {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        document.Parse(layout.data(), layout.size());
        benchmark::DoNotOptimize(document.FirstChildElement());
    }
}
BENCHMARK(BM_ParseNewAlbumLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    World world;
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
