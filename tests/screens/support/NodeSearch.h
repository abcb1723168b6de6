#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"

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

// The first menu item met in the node's subtree (the node excluded), searching depth first from
// the last child; null when there is none. A message box's only button is found this way.
inline engine::MenuItem* findMenuItem(engine::Node* node) {
    std::vector<engine::Node*> pending(node->getChildren().begin(), node->getChildren().end());
    while (!pending.empty()) {
        engine::Node* candidate = pending.back();
        pending.pop_back();
        if (auto* item = dynamic_cast<engine::MenuItem*>(candidate)) {
            return item;
        }
        pending.insert(pending.end(), candidate->getChildren().begin(), candidate->getChildren().end());
    }
    return nullptr;
}

}  // namespace screentest
