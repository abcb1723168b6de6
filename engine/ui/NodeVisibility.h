#pragma once

#include "engine/scene/Node.h"

namespace engine {

// True when the node and every one of its ancestors is visible: a control inside a hidden
// parent is not drawn, so it takes no touches either.
inline bool isVisibleWithAncestors(const Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
