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

// True when the node can be seen at `worldPoint`: it is visible with its ancestors, and no
// ancestor that clips its subtree (a scroll view's window) cuts that point away. A button scrolled
// out of its list's window takes no touch there, so it cannot hide what is drawn at that point.
inline bool isShownAt(const Node* node, const Point& worldPoint) {
    if (!isVisibleWithAncestors(node)) {
        return false;
    }
    for (const Node* ancestor = node->getParent(); ancestor; ancestor = ancestor->getParent()) {
        Rect clip;
        if (ancestor->clippingRect(clip) && !clip.containsPoint(ancestor->convertToNodeSpace(worldPoint))) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
