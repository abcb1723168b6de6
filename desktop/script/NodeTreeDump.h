#pragma once

#include <json/value.h>

#include <string>

namespace engine {
class Node;
}

namespace desktop {

// The node tree as JSON, for scripts and the people who read their results: for every node its
// type, layout name (when it has one), tag, position, size, z order, visibility, opacity, a
// label's text, and its children in drawing order.
class NodeTreeDump {
public:
    static Json::Value describe(const engine::Node& node);
    static bool writeRunningScene(const std::string& path);  // false when the file cannot be written
};

}  // namespace desktop
