/*
 * Draws a text with a second label behind it as its shadow. Both are built from the same text,
 * font, size and alignment, and setString passes a new text to both. The shadow is placed again
 * after such a change because its position depends on the label's size.
 */
#include "framework/widgets/LabelShadow.h"

LabelShadow* LabelShadow::create(const std::string& text, const std::string& fontName, float fontSize,
                                 float offsetX, float offsetY, const engine::Color3B& shadowColor,
                                 uint8_t shadowOpacity, const engine::Size& dimensions,
                                 engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment) {
    return engine::create<LabelShadow>(&LabelShadow::initWithShadow, text, fontName, fontSize, offsetX,
                                       offsetY, shadowColor, shadowOpacity, dimensions, hAlignment,
                                       vAlignment);
}

bool LabelShadow::initWithShadow(const std::string& text, const std::string& fontName, float fontSize,
                                 float offsetX, float offsetY, const engine::Color3B& shadowColor,
                                 uint8_t shadowOpacity, const engine::Size& dimensions,
                                 engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment) {
    if (!initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        return false;
    }
    m_shadow = engine::Label::create(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    if (!m_shadow) {
        return false;
    }
    // The offsets are stored before placeShadow reads them, and kept for its later calls from
    // setString.
    m_offsetX = offsetX;
    m_offsetY = offsetY;
    m_shadow->setColor(shadowColor);
    m_shadow->setOpacity(shadowOpacity);
    addChild(m_shadow, -1);
    placeShadow();
    return true;
}

void LabelShadow::setString(const std::string& text) {
    engine::Label::setString(text);
    // The shadow is null until initWithShadow has made it; a call before that changes the main
    // text only.
    if (m_shadow) {
        m_shadow->setString(text);
        placeShadow();
    }
}

void LabelShadow::placeShadow() {
    const engine::Size& size = getContentSize();
    // For a label of 100 by 20 with offsets 2 and -2 the shadow goes to (52, 8).
    m_shadow->setPosition(size.width / 2 + m_offsetX, size.height / 2 + m_offsetY);
}
