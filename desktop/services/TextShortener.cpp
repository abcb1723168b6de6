#include "desktop/services/TextShortener.h"

#include <vector>

#include "engine/base/Utf8.h"
#include "engine/ui/TextMeasure.h"

namespace desktop {
namespace {

// "…" followed by the longest tail of the text that fits.
std::string keepEnd(const std::string& text, float width, float fontSize) {
    const std::string ellipsis = engine::TextMeasure::kEllipsis;
    auto fits = [&](const std::string& candidate) {
        return engine::TextMeasure::widthOf(candidate, TextShortener::kFontName, fontSize) <= width;
    };
    if (!fits(ellipsis)) {
        return "";
    }
    std::vector<size_t> starts = engine::utf8CharacterStarts(text);
    // Widths grow as the tail gets longer: find the earliest start whose tail still fits.
    size_t low = 0;               // index into starts; tails from starts[low] may not fit
    size_t high = starts.size();  // the empty tail always fits
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (fits(ellipsis + text.substr(starts[middle]))) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    std::string tail = high < starts.size() ? text.substr(starts[high]) : "";
    size_t firstVisible = tail.find_first_not_of(" \t");
    return ellipsis + (firstVisible == std::string::npos ? "" : tail.substr(firstVisible));
}

}  // namespace

std::string TextShortener::shorten(const std::string& text, float width, float fontSize, bool finishedText) {
    std::string valid = engine::TextMeasure::validUtf8(text);
    if (engine::TextMeasure::widthOf(valid, kFontName, fontSize) <= width) {
        return valid;
    }
    if (finishedText) {
        return engine::TextMeasure::ellipsize(valid, kFontName, fontSize, width);
    }
    return keepEnd(valid, width, fontSize);
}

}  // namespace desktop
