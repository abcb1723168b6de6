#pragma once

#include <gtest/gtest.h>

#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

// A running scene with one node of type T on it, and frames stepped by hand. The scene holds
// the node; the director drops both at tear-down. A fixture names the node for its tests
// (`Probe*& probe = m_node;`).
template <class T>
class RunningSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        m_node = new T();
        m_node->autorelease();
        scene->addChild(m_node);
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->step(0);
    }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    void run(int frames, float dt) {
        for (int frame = 0; frame < frames; ++frame) {
            engine::Director::getInstance()->step(dt);
        }
    }

    engine::RefPtr<engine::Scene> scene;
    T* m_node = nullptr;  // owned by the scene
};
