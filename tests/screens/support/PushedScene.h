#pragma once

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace screentest {

// The layer of type `Layer` on the running scene while that is a scene pushed over `stage` (the
// test's own scene), else null. A scene change asked for takes effect on the next step.
template <class Layer>
Layer* layerOfPushedScene(const engine::Scene* stage) {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running || running == stage) {
        return nullptr;
    }
    for (engine::Node* child : running->getChildren()) {
        if (auto* layer = dynamic_cast<Layer*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

}  // namespace screentest
