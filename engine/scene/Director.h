#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionManager;
class KeypadDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

// How the design area maps onto the frame. Only stretching is used: the design area fills the
// whole frame, aspect ratio not kept.
enum class ResolutionPolicy { ExactFit };

// Runs the frame loop: one running scene, a stack of pushed scenes, the scheduler, the action
// manager and the input dispatchers. The host drives it with step(seconds); tests do the same
// with fixed steps, so time never comes from the wall clock.
class Director {
public:
    static Director* getInstance();

    // Scenes. The change takes effect during the next step().
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    void end();  // leaves every scene at the next step; isEnded() then answers true
    bool isEnded() const { return m_ended; }
    Scene* getRunningScene() const { return m_runningScene.get(); }
    size_t getSceneStackSize() const { return m_sceneStack.size(); }

    // One frame: queued tasks, timers, actions, the pending scene change, drawing when a
    // renderer is attached, then the autorelease pool.
    void step(float seconds);
    double getTotalTime() const { return m_totalTime; }
    unsigned getFrameCount() const { return m_frameCount; }

    // Frame and design sizes.
    void setFrameSize(const Size& frameSize);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    bool hasDesignResolution() const { return m_hasDesignResolution; }
    Size getWinSize() const;      // the design size, or the frame size when none is set
    Size getVisibleSize() const;  // all of the design area is visible when stretched
    Point getVisibleOrigin() const { return Point(); }
    float getScaleX() const;  // frame pixels per design unit
    float getScaleY() const;
    Point convertFrameToDesign(const Point& framePoint) const;  // frame: origin top-left, y down

    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }

    void setRenderer(Renderer* renderer) { m_renderer = renderer; }  // not owned: the host owns it
    Renderer* getRenderer() const { return m_renderer; }
    void drawScene();

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return m_keypadDispatcher.get(); }

    // Hands work to the engine's thread from any thread; run at the start of the next step.
    void postToEngineThread(std::function<void()> task);
    void runPendingTasks();

    // Leaves every scene now and returns the director to its first state (sizes kept).
    void reset();

private:
    Director();
    void setNextScene();
    void leaveAllScenes();

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    std::vector<RefPtr<Scene>> m_sceneStack;
    bool m_sendCleanupToScene = false;
    bool m_purgePending = false;
    bool m_ended = false;

    double m_totalTime = 0;
    unsigned m_frameCount = 0;
    double m_animationInterval = 1.0 / 60;

    Size m_frameSize{640, 960};
    Size m_designSize;
    bool m_hasDesignResolution = false;
    Renderer* m_renderer = nullptr;

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<TouchDispatcher> m_touchDispatcher;
    std::unique_ptr<KeypadDispatcher> m_keypadDispatcher;

    std::mutex m_tasksMutex;
    std::vector<std::function<void()>> m_pendingTasks;
};

}  // namespace engine
