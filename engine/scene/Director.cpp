/*
 * Runs the application frame by frame and decides which scene is on stage. The scene calls edit
 * the stack and record m_nextScene, but the switch itself waits for setNextScene inside step, so a
 * scene can ask for its own replacement while its code is running. m_sendCleanupToScene carries
 * from the request to the switch whether the outgoing scene is finished for good. Ending works the
 * same way: end() sets a flag, and the next step tears everything down.
 */
#include "engine/scene/Director.h"

#include "engine/base/Ref.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/scheduler/ActionManager.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
namespace {

// A null scene counts as no transition, since dynamic_cast of a null pointer gives null.
bool isTransition(Scene* scene) {
    return dynamic_cast<TransitionScene*>(scene) != nullptr;
}

}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_touchDispatcher(std::make_unique<TouchDispatcher>()),
      m_keypadDispatcher(std::make_unique<KeypadDispatcher>()) {}

// Does nothing while a scene is running. The scene enters during the next step, not in this call.
void Director::runWithScene(Scene* scene) {
    if (!scene || m_runningScene) {
        return;
    }
    m_ended = false;
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        return;
    }
    if (m_sceneStack.empty()) {
        runWithScene(scene);
        return;
    }
    m_sendCleanupToScene = true;
    // A scene waiting to come back (the root after popToRootScene) that is replaced before it
    // ran again never comes back: clean it now, as popToRootScene cleans the scenes it drops.
    if (m_sceneStack.back() != m_runningScene && m_sceneStack.back() != scene) {
        m_sceneStack.back()->cleanup();
    }
    // This drops the stack's reference to the old top; if that scene is running, m_runningScene
    // keeps it alive until the switch.
    m_sceneStack.back() = scene;
    m_nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        return;
    }
    // The covered scene stays on the stack and can come back, so it exits without cleanup.
    m_sendCleanupToScene = false;
    m_sceneStack.emplace_back(scene);
    m_nextScene = scene;
}

void Director::popScene() {
    if (m_sceneStack.empty()) {
        return;
    }
    m_sceneStack.pop_back();
    if (m_sceneStack.empty()) {
        // The last scene stays in m_runningScene until the next step, where leaveAllScenes takes
        // it through its normal exit.
        end();
        return;
    }
    m_sendCleanupToScene = true;
    m_nextScene = m_sceneStack.back();
}

void Director::popToRootScene() {
    if (m_sceneStack.size() <= 1) {
        popScene();
        return;
    }
    // Scenes between the root and the running one never come back: clean them now. The
    // running scene leaves through the normal scene change.
    while (m_sceneStack.size() > 1) {
        // This reference keeps the scene alive for cleanup() after pop_back has released the
        // stack's.
        RefPtr<Scene> scene = m_sceneStack.back();
        m_sceneStack.pop_back();
        if (scene != m_runningScene) {
            scene->cleanup();
        }
    }
    m_sendCleanupToScene = true;
    m_nextScene = m_sceneStack.back();
}

void Director::end() {
    m_purgePending = true;
}

void Director::step(float seconds) {
    // Tasks run first, so a task that calls end() takes effect in this same step.
    runPendingTasks();
    if (m_purgePending) {
        m_purgePending = false;
        leaveAllScenes();
        m_ended = true;
        AutoreleasePool::current().drain();
        return;
    }
    m_scheduler->update(seconds);
    m_actionManager->update(seconds);
    // Switching after the updates means a scene requested by a timer or an action is entered and
    // drawn in this frame.
    if (m_nextScene) {
        setNextScene();
    }
    m_totalTime += seconds;
    ++m_frameCount;
    drawScene();
    // Draining last lets objects autoreleased during the frame live until it has been drawn.
    AutoreleasePool::current().drain();
}

void Director::drawScene() {
    if (!m_renderer) {
        return;
    }
    if (m_runningScene) {
        m_runningScene->renderFrame(*m_renderer, getWinSize());
    } else {
        m_renderer->beginFrame(getWinSize());
        m_renderer->endFrame();
    }
}

// With scene A running, switching to transition T leaves A on stage and enters T. Switching from T
// to scene B then exits T but sends B no enter calls. Between two ordinary scenes the old one
// leaves fully before the new one enters.
void Director::setNextScene() {
    bool runningIsTransition = isTransition(m_runningScene.get());
    bool nextIsTransition = isTransition(m_nextScene.get());
    // A transition takes the outgoing scene off the stage itself when it finishes.
    if (!nextIsTransition && m_runningScene) {
        m_runningScene->onExitTransitionDidStart();
        m_runningScene->onExit();
        if (m_sendCleanupToScene) {
            m_runningScene->cleanup();
        }
    }
    m_runningScene = m_nextScene;
    // Cleared before the enter calls, so a scene change requested from onEnter is kept for the
    // next step instead of being wiped.
    m_nextScene.reset();
    // The scene a transition brought in is on the stage already.
    if (!runningIsTransition && m_runningScene) {
        m_runningScene->onEnter();
        m_runningScene->onEnterTransitionDidFinish();
    }
}

void Director::leaveAllScenes() {
    if (m_runningScene) {
        m_runningScene->onExitTransitionDidStart();
        m_runningScene->onExit();
        m_runningScene->cleanup();
    }
    for (auto& scene : m_sceneStack) {
        // The running scene is usually on the stack too, and this check keeps it from being
        // cleaned twice.
        if (scene != m_runningScene) {
            scene->cleanup();
        }
    }
    m_runningScene.reset();
    m_nextScene.reset();
    m_sceneStack.clear();
}

void Director::setFrameSize(const Size& frameSize) {
    m_frameSize = frameSize;
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    // An unusable size leaves the earlier setting in force and keeps zero out of the divisions in
    // getScaleX and getScaleY.
    if (width <= 0 || height <= 0) {
        return;
    }
    m_designSize = Size(width, height);
    m_hasDesignResolution = true;
}

Size Director::getWinSize() const {
    return m_hasDesignResolution ? m_designSize : m_frameSize;
}

Size Director::getVisibleSize() const {
    return getWinSize();
}

float Director::getScaleX() const {
    return m_frameSize.width / getWinSize().width;
}

float Director::getScaleY() const {
    return m_frameSize.height / getWinSize().height;
}

Point Director::convertFrameToDesign(const Point& framePoint) const {
    // Frame y runs down and design y up, hence the subtraction. With a 1280x720 frame and a
    // 640x360 design, frame point (200, 120) becomes (100, 300).
    return Point(framePoint.x / getScaleX(), (m_frameSize.height - framePoint.y) / getScaleY());
}

void Director::postToEngineThread(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(m_tasksMutex);
    m_pendingTasks.push_back(std::move(task));
}

void Director::runPendingTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        // Swapping under the lock and running the tasks outside it lets a task post another
        // without deadlock; the new one waits for the next step.
        tasks.swap(m_pendingTasks);
    }
    for (auto& task : tasks) {
        task();
    }
}

// Takes effect at once instead of in the next step. The frame size, design resolution and renderer
// are kept, while tasks still waiting are dropped without being run.
void Director::reset() {
    leaveAllScenes();
    m_scheduler->unscheduleAll();
    m_actionManager->removeAllActions();
    m_touchDispatcher->removeAllDelegates();
    m_keypadDispatcher->removeAllDelegates();
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        m_pendingTasks.clear();
    }
    m_purgePending = false;
    m_ended = false;
    m_totalTime = 0;
    m_frameCount = 0;
    AutoreleasePool::current().drain();
}

}  // namespace engine
