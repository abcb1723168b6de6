/*
 * Gives the tiles their stretch factors, scaled sizes and shortened labels. Factors and shortening
 * come from the UserInfo singleton when there is one; without it sizes stay as given and the
 * engine shortens the text itself.
 */
#include "screens/tiles/TileStyle.h"

#include "engine/ui/TextMeasure.h"
#include "session/UserInfo.h"

namespace TileStyle {

engine::Point adjust() {
    UserInfo* player = UserInfo::GetSingleton();
    return player ? player->adjustSize() : engine::Point(1, 1);
}

engine::Size scaled(float width, float height) {
    const engine::Point factor = adjust();
    return engine::Size(width * factor.x, height * factor.y);
}

std::string shortened(const std::string& text, float width, int fontSize) {
    UserInfo* player = UserInfo::GetSingleton();
    std::string answer =
        player ? player->getStringWithEllipsis(text, static_cast<int>(width), fontSize, true) : std::string();
    // An empty text skips the fallback, since an empty answer is right for it.
    if (answer.empty() && !text.empty()) {
        answer = engine::TextMeasure::ellipsize(text, kFont, static_cast<float>(fontSize), width);
    }
    return answer;
}

engine::Label* makeLabel(const std::string& text, float width, int shortenSize, float fontSize,
                         float boxWidth, const engine::Color3B& color) {
    const std::string shown = shortened(text, width, shortenSize);
    // An empty text borrows the height of "M", so the label still has a line's height for a name
    // set later.
    const float lineHeight = engine::TextMeasure::sizeOf(shown.empty() ? "M" : shown, kFont, fontSize).height;
    const float boxW = boxWidth > 0 ? boxWidth : engine::TextMeasure::widthOf(shown, kFont, fontSize);
    engine::Label* label =
        engine::Label::create(shown, kFont, fontSize, engine::Size(boxW, lineHeight * adjust().y),
                              engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setColor(color);
    return label;
}

}  // namespace TileStyle
