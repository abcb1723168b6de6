#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"

namespace engine {

// A menu item that shows a text label. While selected it zooms to 1.2 times its size; while
// disabled the label takes the disabled colour.
class MenuItemLabel : public MenuItem {
public:
    MenuItemLabel() = default;
    static MenuItemLabel* create(Label* label, const Handler<Ref*>& handler = {});
    bool initWithLabel(Label* label, const Handler<Ref*>& handler);
    const char* typeName() const override { return "MenuItemLabel"; }

    void setLabel(Label* label);
    Label* getLabel() const { return m_label.get(); }
    void setString(const std::string& text);  // and takes the label's new size
    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return m_disabledColor; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void zoomTo(float scale);

    RefPtr<Label> m_label;
    Color3B m_disabledColor{126, 126, 126};
    Color3B m_enabledColor;    // the label's colour before it was disabled
    float m_restingScale = 1;  // the item's scale before the selection zoom
};

}  // namespace engine
