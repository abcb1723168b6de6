#include "engine/ui/TextMeasure.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/base/Utf8.h"

namespace engine {
namespace {

// A layout context whose metrics do not depend on the drawing scale: hinting would round
// glyph advances to device pixels and make a text's width change with the zoom.
PangoContext* measuringContext() {
    thread_local PangoContext* context = [] {
        PangoContext* created = pango_font_map_create_context(pango_cairo_font_map_get_default());
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(created, options);
        cairo_font_options_destroy(options);
        return created;
    }();
    return context;
}

// A font given as a file ("fonts/Marker Felt.ttf") names its family by the file's base name.
std::string familyPart(const std::string& fontName) {
    std::string name = fontName.substr(fontName.find_last_of('/') + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        std::string extension = name.substr(dot);
        if (extension == ".ttf" || extension == ".otf" || extension == ".ttc") {
            name.erase(dot);
        }
    }
    return name;
}

Size layoutSize(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return Size(static_cast<float>(logical.width) / PANGO_SCALE,
                static_cast<float>(logical.height) / PANGO_SCALE);
}

// Byte offsets where a UTF-8 character starts, plus the end.
std::vector<size_t> characterBoundaries(const std::string& text) {
    std::vector<size_t> boundaries = utf8CharacterStarts(text);
    boundaries.push_back(text.size());
    return boundaries;
}

std::string shortened(const std::string& text, size_t length) {
    std::string prefix = text.substr(0, length);
    while (!prefix.empty() && (prefix.back() == ' ' || prefix.back() == '\t')) {
        prefix.pop_back();
    }
    return prefix + TextMeasure::kEllipsis;
}

}  // namespace

std::string TextMeasure::validUtf8(const std::string& text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        return text;
    }
    gchar* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(repaired);
    g_free(repaired);
    return result;
}

std::string TextMeasure::resolveFamily(const std::string& fontName) {
    static std::mutex mutex;
    static std::map<std::string, std::string> families;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = families.find(fontName);
    if (found != families.end()) {
        return found->second;
    }
    // Ask for the name with Traditional Chinese coverage, so that a Latin family the machine
    // lacks ("Helvetica", "Tahoma") falls back to a face that has the screens' glyphs.
    std::string family = familyPart(fontName);
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty()) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-tw"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* matchedFamily = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch) {
        family = reinterpret_cast<const char*>(matchedFamily);
    }
    if (match) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    families.emplace(fontName, family);
    return family;
}

PangoLayout* TextMeasure::createLayout(const std::string& text, const std::string& fontName, float fontSize) {
    PangoLayout* layout = pango_layout_new(measuringContext());
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, resolveFamily(fontName).c_str());
    pango_font_description_set_absolute_size(description, std::max(fontSize, 1.0f) * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    std::string valid = validUtf8(text);
    pango_layout_set_text(layout, valid.data(), static_cast<int>(valid.size()));
    return layout;
}

void TextMeasure::setWrapWidth(PangoLayout* layout, float width) {
    double units = static_cast<double>(width) * PANGO_SCALE;
    // -1 is Pango's "no width": the conversion to its int units must not overflow.
    pango_layout_set_width(layout, units < INT_MAX ? static_cast<int>(units) : -1);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
}

float TextMeasure::widthOf(const std::string& text, const std::string& fontName, float fontSize) {
    return sizeOf(text, fontName, fontSize).width;
}

Size TextMeasure::sizeOf(const std::string& text, const std::string& fontName, float fontSize,
                         float wrapWidth) {
    PangoLayout* layout = createLayout(text, fontName, fontSize);
    if (wrapWidth > 0) {
        setWrapWidth(layout, wrapWidth);
    }
    Size size = layoutSize(layout);
    g_object_unref(layout);
    return size;
}

Size TextMeasure::rememberedSizeOf(const std::string& text, const std::string& fontName, float fontSize,
                                   float wrapWidth) {
    // Enough for every caption of a few screens; past it the table starts again rather than
    // growing with every song name ever shown.
    constexpr size_t kRemembered = 4096;
    thread_local std::unordered_map<std::string, Size> sizes;
    std::string key = text;
    key += '\0';
    key += fontName;
    key += '\0';
    key.append(reinterpret_cast<const char*>(&fontSize), sizeof fontSize);
    key.append(reinterpret_cast<const char*>(&wrapWidth), sizeof wrapWidth);
    auto found = sizes.find(key);
    if (found != sizes.end()) {
        return found->second;
    }
    if (sizes.size() >= kRemembered) {
        sizes.clear();
    }
    Size size = sizeOf(text, fontName, fontSize, wrapWidth);
    sizes.emplace(std::move(key), size);
    return size;
}

std::string TextMeasure::ellipsize(const std::string& original, const std::string& fontName, float fontSize,
                                   float maxWidth) {
    std::string text = validUtf8(original);
    PangoLayout* layout = createLayout(text, fontName, fontSize);
    auto fits = [&](const std::string& candidate) {
        pango_layout_set_text(layout, candidate.data(), static_cast<int>(candidate.size()));
        return layoutSize(layout).width <= maxWidth;
    };
    std::string result;
    if (fits(text)) {
        result = text;
    } else if (fits(kEllipsis)) {
        // The longest prefix that fits with the ellipsis: widths grow with the prefix.
        std::vector<size_t> boundaries = characterBoundaries(text);
        size_t low = 0;                       // characters known to fit
        size_t high = boundaries.size() - 1;  // characters known not to fit (the whole text)
        while (high - low > 1) {
            size_t middle = (low + high) / 2;
            if (fits(shortened(text, boundaries[middle]))) {
                low = middle;
            } else {
                high = middle;
            }
        }
        result = shortened(text, boundaries[low]);
    }
    g_object_unref(layout);
    return result;
}

}  // namespace engine
