#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Label;
class Node;
}  // namespace engine

// The folder of a program's screenshots in the build tree (screenshots/<folder>/), created.
std::filesystem::path screenshotDirectory(const std::string& folder);

// Draws `scene` at the design size (640 x 960) and writes it to screenshots/<folder>/<name>;
// false when the file could not be written.
bool writeScreenshot(engine::Node* scene, const std::string& folder, const std::string& name);

// The labels under `node` that are drawn: those whose ancestors up to `node` are all visible.
std::vector<engine::Label*> shownLabels(engine::Node* node);
