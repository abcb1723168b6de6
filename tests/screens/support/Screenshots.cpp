/*
 * Renders a node tree into a PNG under the build directory and lists the labels of a tree that are
 * visible. writeScreenshot gets its path from screenshotDirectory, so the folder exists before the
 * picture is saved.
 */
#include "support/Screenshots.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Label.h"

namespace {

void collectShownLabels(engine::Node* node, std::vector<engine::Label*>& labels) {
    // Returning here drops the whole subtree, so a label that is itself visible under a hidden
    // parent is not collected.
    if (!node->isVisible()) {
        return;
    }
    if (auto* label = dynamic_cast<engine::Label*>(node)) {
        labels.push_back(label);
    }
    for (engine::Node* child : node->getChildren()) {
        collectShownLabels(child, labels);
    }
}

}  // namespace

std::filesystem::path screenshotDirectory(const std::string& folder) {
    const std::filesystem::path directory =
        std::filesystem::path(CANTORA_BINARY_DIR) / "screenshots" / folder;
    std::filesystem::create_directories(directory);
    return directory;
}

bool writeScreenshot(engine::Node* scene, const std::string& folder, const std::string& name) {
    engine::Renderer frame(640, 960);
    scene->renderFrame(frame, engine::Size(640, 960));
    return frame.savePng((screenshotDirectory(folder) / name).string());
}

std::vector<engine::Label*> shownLabels(engine::Node* node) {
    std::vector<engine::Label*> labels;
    collectShownLabels(node, labels);
    return labels;
}
