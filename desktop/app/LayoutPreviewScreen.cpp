#include "desktop/app/LayoutPreviewScreen.h"

#include "engine/base/Log.h"

namespace desktop {

LayoutPreviewScreen* LayoutPreviewScreen::create(const std::string& layoutFile) {
    auto* screen = engine::createAutoreleased<LayoutPreviewScreen>();
    if (!screen || !screen->LoadFromFile(layoutFile.c_str())) {
        return nullptr;
    }
    screen->InitFBase(true);
    for (const auto& [name, node] : screen->m_ObjectMap) {
        if (node->getName().empty()) {
            node->setName(name);
        }
    }
    return screen;
}

std::string LayoutPreviewScreen::nameOf(const engine::Ref* sender) const {
    for (const auto& [name, node] : m_ObjectMap) {
        if (node == sender) {
            return name;
        }
    }
    return "(unnamed)";
}

void LayoutPreviewScreen::OnClick(engine::Ref* sender) {
    engine::log("[layout] OnClick %s", nameOf(sender).c_str());
}

void LayoutPreviewScreen::OnValueChanged(engine::Ref* sender, engine::ControlEvent) {
    engine::log("[layout] OnValueChanged %s", nameOf(sender).c_str());
}

}  // namespace desktop
