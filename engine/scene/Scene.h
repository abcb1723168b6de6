#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director shows; it covers the whole design area.
class Scene : public Node {
public:
    Scene() = default;
    static Scene* create();
    bool init() override;
    const char* typeName() const override { return "Scene"; }
};

}  // namespace engine
