/*
 * Turns the engine's node tree into nested JSON and writes it to a file. writeRunningScene() takes
 * the scene from the Director and hands it to describe(), which calls itself for each child, so
 * the JSON nests as deep as the tree does.
 */
#include "desktop/script/NodeTreeDump.h"

#include <json/writer.h>

#include <fstream>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"

namespace desktop {

Json::Value NodeTreeDump::describe(const engine::Node& node) {
    Json::Value out(Json::objectValue);
    out["type"] = node.typeName();
    if (!node.getName().empty()) {
        out["name"] = node.getName();
    }
    out["tag"] = node.getTag();
    out["x"] = node.getPositionX();
    out["y"] = node.getPositionY();
    out["width"] = node.getContentSize().width;
    out["height"] = node.getContentSize().height;
    out["z"] = node.getZOrder();
    out["visible"] = node.isVisible();
    out["opacity"] = node.getOpacity();
    // Only labels and classes derived from them get a "text" key; a reader must expect it to be
    // absent elsewhere.
    if (const auto* label = dynamic_cast<const engine::Label*>(&node)) {
        out["text"] = label->getString();
    }
    Json::Value children(Json::arrayValue);
    for (const engine::Node* child : node.getChildren()) {
        children.append(describe(*child));
    }
    out["children"] = children;
    return out;
}

bool NodeTreeDump::writeRunningScene(const std::string& path) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // Without a running scene the file holds a JSON null and the call can still succeed.
    Json::Value tree = scene ? describe(*scene) : Json::Value(Json::nullValue);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return false;
    }
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    out << Json::writeString(builder, tree) << "\n";
    return static_cast<bool>(out);
}

}  // namespace desktop
