#pragma once

#include <string>

#include "framework/FBaseScene.h"

namespace desktop {

// One layout file built by the scene builder, as a screen of its own; its buttons log which
// one was pressed.
class LayoutPreviewScreen : public FBaseScene {
public:
    // Null when the file cannot be found or read as XML.
    static LayoutPreviewScreen* create(const std::string& layoutFile);

    void OnClick(engine::Ref* sender) override;
    void OnValueChanged(engine::Ref* sender, engine::ControlEvent controlEvent) override;

    const char* typeName() const override { return "LayoutPreviewScreen"; }

private:
    std::string nameOf(const engine::Ref* sender) const;
};

}  // namespace desktop
