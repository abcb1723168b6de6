/*
 * Times screens by calling renderFrame on a node directly, without a director step, and times
 * building from a layout at two depths: the scene builder and the bare XML parse. A ScreenWorld
 * has to exist first, since it provides the resource paths, the session and the player data. The
 * plain-node benchmark borrows textures and texts from a finished screen, so that it draws similar
 * content without the screen's own structure.
 */
#include "bench/support/ScreenBench.h"

#include <tinyxml2.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "framework/FBaseScene.h"
#include "framework/widgets/myScrollView.h"
#include "session/DataManager.h"
#include "session/UserInfo.h"

namespace benchsupport {

using engine::RefPtr;

ScreenWorld::ScreenWorld(const std::string& scratchPrefix) : m_writable(scratchPrefix) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePathForTesting(m_writable.path().string());
    files->setResourceRoot(CANTORA_RESOURCE_DIR);
    files->setSearchPaths({"LM", "public"});
    // Created only after the paths are set, unlike a member initialiser, which would run before
    // them.
    m_session = std::make_unique<DataManager>();
    m_session->Initialize();
    m_player = std::make_unique<UserInfo>();
}

ScreenWorld::~ScreenWorld() {
    m_session->clearDownloadQueue();
    // The player data goes before the session, the reverse of their creation, and the search and
    // writable paths are cleared last.
    m_player.reset();
    m_session->Finalize();
    m_session.reset();
    engine::Director::getInstance()->reset();
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setWritablePathForTesting("");
}

namespace {

// Walks the tree parent first and takes hidden nodes too. The pointers are borrowed, so they hold
// only while the screen lives.
void collect(const engine::Node* node, std::vector<const engine::Sprite*>& sprites,
             std::vector<const engine::Label*>& labels) {
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        sprites.push_back(sprite);
    }
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) {
        labels.push_back(label);
    }
    for (const engine::Node* child : node->getChildren()) {
        collect(child, sprites, labels);
    }
}

void scrollStep(myScrollView& wall, int frame) {
    const float low = wall.minContainerOffset().y;
    const float span = wall.maxContainerOffset().y - low;
    // Each frame moves 7 thousandths of the span and wraps: frame 142 is at 0.994, frame 143 at
    // 0.001. As 7 and 1000 share no factor, all 1000 positions come up before one repeats.
    wall.setContentOffset(engine::Point(0, low + static_cast<float>((frame * 7) % 1000) / 1000 * span));
}

// The scene builder on a layout file, with nothing of a screen around it.
class LayoutOnly : public FBaseScene {};

}  // namespace

void wallFramesWhileScrolling(benchmark::State& state, engine::Node& screen, myScrollView& wall) {
    engine::Renderer renderer(640, 960);
    screen.renderFrame(renderer, kScreenDesignSize);  // captions rasterised once
    int frame = 0;
    for (auto _ : state) {
        scrollStep(wall, ++frame);
        screen.renderFrame(renderer, kScreenDesignSize);
    }
}

void plainSpritesAndLabelsFrames(benchmark::State& state, const engine::Node& screen) {
    std::vector<const engine::Sprite*> screenSprites;
    std::vector<const engine::Label*> screenLabels;
    collect(&screen, screenSprites, screenLabels);
    RefPtr<engine::Node> root(engine::Node::create());
    int placed = 0;
    auto place = [&](engine::Node* node) {
        // The remainders keep x within 40 to 599 and y within 40 to 919, inside the 640 x 960
        // frame. The first two nodes land at (40, 40) and (137, 101).
        node->setPosition(static_cast<float>(40 + (placed * 97) % 560),
                          static_cast<float>(40 + (placed * 61) % 880));
        root->addChild(node);
        ++placed;
    };
    for (const engine::Sprite* sprite : screenSprites) {
        if (sprite->getTexture()) {
            engine::Sprite* plain =
                engine::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
            plain->setScaleX(sprite->getScaleX());
            plain->setScaleY(sprite->getScaleY());
            place(plain);
        }
    }
    for (const engine::Label* label : screenLabels) {
        place(engine::Label::create(label->getString(), label->getFontName(), label->getFontSize()));
    }
    state.counters["sprites"] = static_cast<double>(screenSprites.size());
    state.counters["labels"] = static_cast<double>(screenLabels.size());
    engine::Renderer renderer(640, 960);
    // An untimed first frame, so that label rasterising does not count in the loop.
    root->renderFrame(renderer, kScreenDesignSize);
    for (auto _ : state) {
        root->renderFrame(renderer, kScreenDesignSize);
    }
}

void buildLayoutOnly(benchmark::State& state, const std::string& layoutFile) {
    for (auto _ : state) {
        RefPtr<LayoutOnly> layout = RefPtr<LayoutOnly>::adopt(new LayoutOnly());
        // InitFBase runs only if the file loaded. The layout is new in each iteration, so its
        // allocation and release are timed as well.
        benchmark::DoNotOptimize(layout->LoadFromFile(layoutFile.c_str()) && layout->InitFBase(false));
    }
}

std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    // A file that cannot be opened adds nothing, and the empty text then makes parseLayout report
    // an error.
    text << file.rdbuf();
    return text.str();
}

void parseLayout(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        // A fresh document each time, so its release is timed too; the text is already in memory,
        // which keeps disk reads out.
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
            state.SkipWithError("the layout does not parse");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        benchmark::DoNotOptimize(document.RootElement());
    }
}

}  // namespace benchsupport
