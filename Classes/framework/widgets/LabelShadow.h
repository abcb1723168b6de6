#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Label.h"

// A text label with a drop shadow: a second label with the same text, in the shadow colour,
// drawn behind it (z order -1), centred under the label and moved by the offsets.
class LabelShadow : public engine::Label {
public:
    // Null when a label cannot be made.
    static LabelShadow* create(const std::string& text, const std::string& fontName, float fontSize,
                               float offsetX, float offsetY, const engine::Color3B& shadowColor,
                               uint8_t shadowOpacity, const engine::Size& dimensions,
                               engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment);
    const char* typeName() const override { return "LabelShadow"; }

    // Both labels take the text; the shadow is centred under the new text again.
    void setString(const std::string& text) override;

    engine::Label* getShadowLabel() const { return m_shadow.get(); }

private:
    bool initWithShadow(const std::string& text, const std::string& fontName, float fontSize, float offsetX,
                        float offsetY, const engine::Color3B& shadowColor, uint8_t shadowOpacity,
                        const engine::Size& dimensions, engine::TextHAlignment hAlignment,
                        engine::TextVAlignment vAlignment);
    void placeShadow();

    // The shadow is a child, so it takes the label's scale (and every other transform) from
    // the label itself and must not be scaled on its own.
    engine::RefPtr<engine::Label> m_shadow;
    float m_offsetX = 0;
    float m_offsetY = 0;
};
