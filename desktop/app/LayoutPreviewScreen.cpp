/*
 * Builds a screen from one layout file and logs the name of whatever control is clicked or
 * changed. InitFBase() is reached only after the file has loaded.
 */
#include "desktop/app/LayoutPreviewScreen.h"

#include "engine/base/Log.h"

namespace desktop {

LayoutPreviewScreen* LayoutPreviewScreen::create(const std::string& layoutFile) {
    auto* screen = engine::create<LayoutPreviewScreen>(&LayoutPreviewScreen::init);
    if (!screen || !screen->LoadFromFile(layoutFile.c_str())) {
        return nullptr;
    }
    screen->InitFBase(true);
    return screen;
}

// A null sender, one that is not a node and a node without a name all give "(unnamed)".
std::string LayoutPreviewScreen::nameOf(const engine::Ref* sender) const {
    const auto* node = dynamic_cast<const engine::Node*>(sender);
    return node && !node->getName().empty() ? node->getName() : "(unnamed)";
}

void LayoutPreviewScreen::OnClick(engine::Ref* sender) {
    engine::log("[layout] OnClick %s", nameOf(sender).c_str());
}

void LayoutPreviewScreen::OnValueChanged(engine::Ref* sender, engine::ControlEvent) {
    engine::log("[layout] OnValueChanged %s", nameOf(sender).c_str());
}

}  // namespace desktop
