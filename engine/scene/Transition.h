#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Scene.h"

namespace engine {

// Replaces the running scene by another over a duration. While it runs, the incoming scene is
// already on the stage and the outgoing one is leaving; at the end the director shows the
// incoming scene alone.
class TransitionScene : public Scene {
public:
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer) override;

    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    float getDuration() const { return m_duration; }
    float progress() const;  // 0 at the start, 1 at the end

protected:
    TransitionScene(float duration, Scene* inScene);
    virtual void drawScenes(Renderer& renderer, float progress) = 0;

private:
    float m_duration;
    double m_elapsed = 0;
    bool m_finished = false;
    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
};

// The incoming scene fades in over the outgoing one.
class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* inScene);

private:
    using TransitionScene::TransitionScene;
    void drawScenes(Renderer& renderer, float progress) override;
};

// The outgoing scene fades down to a colour, then the incoming one fades up from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* inScene, const Color3B& color = Color3B::black());

private:
    TransitionFade(float duration, Scene* inScene, const Color3B& color)
        : TransitionScene(duration, inScene), m_color(color) {}
    void drawScenes(Renderer& renderer, float progress) override;
    Color3B m_color;
};

}  // namespace engine
