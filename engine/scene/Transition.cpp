/*
 * Plays the change between two scenes as a scene of its own. The outgoing scene is the one running
 * at construction, so the transition must be created before that changes; it may be null. Both
 * scenes are held by reference, not as children, so stage events are passed to them by hand. Time
 * gathered in update gives a progress from 0 to 1, which drawScenes turns into a picture.
 */
#include "engine/scene/Transition.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

TransitionScene::TransitionScene(float duration, Scene* inScene)
    : m_duration(duration), m_inScene(inScene), m_outScene(Director::getInstance()->getRunningScene()) {
    Scene::init();
}

float TransitionScene::progress() const {
    // Avoids dividing by zero; such a transition finishes on its first update.
    if (m_duration <= 0) {
        return 1;
    }
    return static_cast<float>(std::min(1.0, m_elapsed / m_duration));
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (m_outScene) {
        m_outScene->onExitTransitionDidStart();
    }
    m_inScene->onEnter();
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (m_outScene) {
        m_outScene->onExit();
    }
    // The incoming scene was entered in onEnter and is not exited here, so it keeps running.
    m_inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // Scene::cleanup reaches only children, so the outgoing scene needs its own call.
    if (m_outScene) {
        m_outScene->cleanup();
    }
}

void TransitionScene::update(float dt) {
    m_elapsed += dt;
    // The flag makes sure the director is asked for the change only once.
    if (!m_finished && progress() >= 1) {
        m_finished = true;
        unscheduleUpdate();
        Director::getInstance()->replaceScene(m_inScene.get());
    }
}

void TransitionScene::visit(Renderer& renderer) {
    drawScenes(renderer, progress());
}

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* inScene) {
    auto* transition = new TransitionCrossFade(duration, inScene);
    transition->autorelease();
    return transition;
}

void TransitionCrossFade::drawScenes(Renderer& renderer, float progress) {
    cairo_t* context = renderer.context();
    if (getOutScene()) {
        getOutScene()->visit(renderer);
    }
    // The incoming scene is drawn into a group and blended as one picture, so its overlapping
    // nodes do not show through each other.
    cairo_push_group(context);
    getInScene()->visit(renderer);
    cairo_pop_group_to_source(context);
    cairo_paint_with_alpha(context, progress);
}

TransitionFade* TransitionFade::create(float duration, Scene* inScene, const Color3B& color) {
    auto* transition = new TransitionFade(duration, inScene, color);
    transition->autorelease();
    return transition;
}

void TransitionFade::drawScenes(Renderer& renderer, float progress) {
    bool firstHalf = progress < 0.5f;
    Scene* shown = firstHalf ? getOutScene() : getInScene();
    if (shown) {
        shown->visit(renderer);
    }
    // Coverage rises to full at the midpoint, where the scenes swap unseen if the colour is drawn
    // opaque, then falls: progress 0.25 gives 0.5 (alpha 127), 0.5 gives 1 (255), 0.75 gives 0.5
    // again.
    float coverage = firstHalf ? progress * 2 : (1 - progress) * 2;
    Size size = Director::getInstance()->getWinSize();
    renderer.fillRect(Rect(0, 0, size.width, size.height),
                      Color4B(m_color.r, m_color.g, m_color.b, static_cast<uint8_t>(coverage * 255)));
}

}  // namespace engine
