#pragma once

#include <string>

namespace desktop {

// Shortens a text with an ellipsis to fit a width at a font size, measured exactly as labels
// measure their text, so the result fits the label that shows it. A finished text keeps its
// beginning ("周杰倫的…"); a text still being typed keeps its end ("…的新歌"), where the cursor is.
class TextShortener {
public:
    static constexpr const char* kFontName = "Helvetica";  // the labels' default font

    static std::string shorten(const std::string& text, float width, float fontSize, bool finishedText);
};

}  // namespace desktop
