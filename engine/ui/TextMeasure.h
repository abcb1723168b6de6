#pragma once

#include <pango/pango.h>

#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// Text measurement shared by labels and the desktop host, so that a text shortened by the host
// fits the label that shows it. Sizes are in points (design units); a font name is resolved
// through fontconfig to an installed family that can show Traditional Chinese, and glyphs the
// family lacks come from Pango's fallback fonts.
class TextMeasure {
public:
    static constexpr const char* kEllipsis = "\u2026";  // one character, "…"

    static float widthOf(const std::string& text, const std::string& fontName, float fontSize);
    // The laid-out size; a positive wrapWidth breaks lines at that width.
    static Size sizeOf(const std::string& text, const std::string& fontName, float fontSize,
                       float wrapWidth = 0);
    // As sizeOf, remembered on this thread for the texts measured last: screens rebuild the same
    // captions again and again, and shaping them is most of what building a screen costs.
    static Size rememberedSizeOf(const std::string& text, const std::string& fontName, float fontSize,
                                 float wrapWidth = 0);
    // The text itself when it fits in maxWidth on one line, else its longest prefix (whole
    // characters, trailing spaces dropped) followed by "…" that fits; just "…" when not even
    // one character fits, "" when not even the ellipsis fits.
    static std::string ellipsize(const std::string& text, const std::string& fontName, float fontSize,
                                 float maxWidth);

    // Text that is not UTF-8 (say, unconverted Big5) is shown with its bad bytes replaced by
    // U+FFFD rather than handed to Pango as it is.
    static std::string validUtf8(const std::string& text);
    // The family that fontconfig picks for a font name; cached per name.
    static std::string resolveFamily(const std::string& fontName);
    // A new single-line layout (caller unrefs) in device-independent metrics: one Pango
    // pixel is one point at any drawing scale.
    static PangoLayout* createLayout(const std::string& text, const std::string& fontName, float fontSize);
    // Breaks the layout's lines at a positive width; a width beyond what Pango's units can hold
    // breaks nowhere.
    static void setWrapWidth(PangoLayout* layout, float width);
};

}  // namespace engine
