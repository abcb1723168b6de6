#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Label.h"

namespace screentest {

// True when a label in the node's subtree (the node included) shows exactly that text.
inline bool hasLabelWithText(const engine::Node* node, const std::string& text) {
    if (const auto* label = dynamic_cast<const engine::Label*>(node); label && label->getString() == text) {
        return true;
    }
    for (const engine::Node* child : node->getChildren()) {
        if (hasLabelWithText(child, text)) {
            return true;
        }
    }
    return false;
}

}  // namespace screentest
