/*
 * Sets up the shared engine state for a list screen, then times director steps while either a
 * touch drags the real list or a plain node of copies is moved. A ListStage must be alive around
 * the timed loops, because it lends the director its renderer and sets the paths and sizes the
 * screen needs. The floor is built in two passes: a screen made on one stage is flattened into
 * copies, and a second stage runs those copies alone. Both loops return to their starting position
 * after the same number of frames, so their motion matches.
 */
#include "bench/support/ListScreenBench.h"

#include <cstdlib>

#include "engine/base/RefPtr.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TableView.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FHttpClient.h"
#include "session/DataManager.h"

namespace benchsupport {
namespace {

using engine::Point;
using engine::Size;

constexpr float kFrame = 1.0f / 60;
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 960;
constexpr int kFramesPerDrag = 24;

engine::Director* director() {
    return engine::Director::getInstance();
}

// Copies every visible sprite, label and coloured layer under `node` that the frame shows (on
// the screen, and inside its scroll views' views) into `floor`, at its world position.
void copyDrawables(const engine::Node* node, engine::Node* floor, engine::Rect shown) {
    // Returning here leaves out the whole subtree, since the children of a hidden node are not
    // drawn either.
    if (!node->isVisible()) {
        return;
    }
    // Below a scroll view, its own view replaces the inherited rectangle. `shown` is passed by
    // value, so the node's siblings still use the earlier one.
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
    // The anchor is a fraction of the size: (0.5, 0.5) on a 200 x 60 node is the local point (100,
    // 30). Its world position is where the copy, given the same anchor, has to be placed.
    const Point anchor(node->getAnchorPoint().x * size.width, node->getAnchorPoint().y * size.height);
    const Point at = node->convertToWorldSpace(anchor);
    // Only the anchor point decides: a node partly in view whose anchor lies outside is not
    // copied.
    if (copy && shown.containsPoint(at)) {
        copy->setAnchorPoint(node->getAnchorPoint());
        copy->setScaleX(node->getScaleX());
        copy->setScaleY(node->getScaleY());
        copy->setPosition(at);
        floor->addChild(copy);
    }
    // Children are visited even when this node was not copied, and each is tested by its own
    // position. Parents are added before their children, which keeps the drawing order in the flat
    // floor.
    for (const engine::Node* child : node->getChildren()) {
        copyDrawables(child, floor, shown);
    }
}

}  // namespace

ListStage::ListStage(const std::string& scratchPrefix)
    : m_writable(scratchPrefix),
      m_renderer(std::make_unique<engine::Renderer>(kFrameWidth, kFrameHeight)),
      m_session(std::make_unique<DataManager>()),
      m_music(std::make_unique<ApiMusicTaskHelper>()) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The paths are set before the session is initialised, so that it starts on the scratch
    // directory and the build's resources.
    files->setWritablePathForTesting(m_writable.path().string());
    files->setResourceRoot(CANTORA_RESOURCE_DIR);
    files->setSearchPaths({"LM", "public"});
    ::setenv("http_proxy", "http://127.0.0.1:9", 1);
    m_session->Initialize();
    m_session->pauseDownloadQueue();
    director()->setFrameSize(Size(kFrameWidth, kFrameHeight));
    director()->setDesignResolutionSize(kFrameWidth, kFrameHeight, engine::ResolutionPolicy::ExactFit);
    // The director gets a plain pointer; the stage keeps ownership and takes the pointer back in
    // its destructor.
    director()->setRenderer(m_renderer.get());
}

ListStage::~ListStage() {
    // The members outlive this body, so the renderer is detached and the scene dropped while the
    // session still exists; only then are the client and the session finalised.
    director()->setRenderer(nullptr);
    director()->reset();
    FHttpClient::getInstance()->lazyFinalize();
    m_session->Finalize();
    ::unsetenv("http_proxy");
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setWritablePathForTesting("");
}

void ListStage::run(engine::Node* content) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(
        engine::LayerColor::create(engine::Color4B(0x12, 0x16, 0x1F, 255), kFrameWidth, kFrameHeight));
    scene->addChild(content);
    director()->runWithScene(scene);
    // A step of zero seconds draws without advancing time and keeps first-frame work out of the
    // timed loops.
    director()->step(0);
}

void framesWhileDragging(benchmark::State& state, engine::TableView& list, const Point& start,
                         const Point& step) {
    engine::TouchDispatcher* touches = director()->getTouchDispatcher();
    const Point top = list.getContentOffset();
    Point finger = start;
    int frame = 0;
    touches->touchBegan(1, finger);
    for (auto _ : state) {
        if (frame == kFramesPerDrag) {
            // The order matters: lifting the finger can start a coasting action, so actions are
            // stopped after the lift, and the offset is restored once nothing moves the list. From
            // y = 220 with a step of 16, the finger has reached 604 by now.
            touches->touchEnded(1, finger);
            list.getContainer()->stopAllActions();
            list.setContentOffset(top);
            finger = start;
            touches->touchBegan(1, finger);
            frame = 0;
        }
        finger = finger + step;
        touches->touchMoved(1, finger);
        director()->step(kFrame);
        ++frame;
    }
    touches->touchEnded(1, finger);
    state.counters["cells"] = static_cast<double>(list.getContainer()->getChildrenCount());
}

void plainFramesOf(benchmark::State& state, const std::string& scratchPrefix, ScreenMaker makeScreen,
                   const Point& step) {
    // Held from the start: the first stage's frames drain the autorelease pool.
    engine::RefPtr<engine::Node> floor(engine::Node::create());
    size_t copies = 0;
    {
        // The first stage must be gone before the second is built: both set the same global state,
        // and a later destructor would clear what the second one had set.
        ListStage stage(scratchPrefix);
        copyDrawables(makeScreen(stage), floor.get(), engine::Rect(0, 0, kFrameWidth, kFrameHeight));
        copies = floor->getChildrenCount();
    }
    ListStage stage(scratchPrefix);
    stage.run(floor.get());
    int frame = 0;
    for (auto _ : state) {
        if (frame == kFramesPerDrag) {
            // The copies carry world positions, so the origin is where the floor matches the
            // screen they came from.
            floor->setPosition(Point());
            frame = 0;
        }
        floor->setPosition(floor->getPosition() + step);
        director()->step(kFrame);
        ++frame;
    }
    state.counters["nodes"] = static_cast<double>(copies);
    if (copies == 0) {
        state.SkipWithError("nothing to draw");
    }
}

}  // namespace benchsupport
