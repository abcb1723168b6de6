/*
 * Checks how Label measures, lays out, rasterises and draws text, and how TextMeasure measures,
 * shortens and repairs it. The drawing tests put a label on a grey layer, render a frame and count
 * pixels by brightness or colour, because exact glyph shapes depend on the installed fonts. The
 * caching tests read the label's layout and raster counters around changes and frames. Label sizes
 * are compared with TextMeasure's own results, so the two must stay in step.
 */
#include <gtest/gtest.h>
#include <pango/pango.h>

#include "RenderTestSupport.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextMeasure.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Label;
using engine::Point;
using engine::RefPtr;
using engine::Size;
using engine::TextHAlignment;
using engine::TextMeasure;
using engine::TextVAlignment;

const std::string kChineseTitle = "新歌排行";

// Counts the frame pixels inside a design rectangle that satisfy a test.
template <class Test>
int countPixels(const engine::Renderer& renderer, const engine::Rect& area, Test test) {
    // Both ranges leave out their upper end, and fractions are cut off, so an area from 90 to
    // 200.7 covers x 90 to 199.
    int count = 0;
    for (int y = static_cast<int>(area.getMinY()); y < static_cast<int>(area.getMaxY()); ++y) {
        for (int x = static_cast<int>(area.getMinX()); x < static_cast<int>(area.getMaxX()); ++x) {
            count += test(rendertest::pixelAtDesign(renderer, x, y)) ? 1 : 0;
        }
    }
    return count;
}

// The grey background of 100 does not count as lit. A white glyph edge blended over it passes once
// it covers about a fifth of the pixel: 100 + 0.2 * 155 = 131.
bool isLit(const Color4B& color) {
    return color.r > 128 && color.g > 128 && color.b > 128;
}

class LabelTest : public rendertest::RenderTest {
protected:
    // The label on a grey background, its lower-left corner at (100, 400).
    Label* addLabel(const std::string& text, float fontSize = 32) {
        // Each call builds a new tree in m_root, so a loop that calls this again draws only its
        // latest label.
        m_root = engine::LayerColor::create(Color4B(100, 100, 100, 255), 640, 960);
        Label* label = Label::create(text, "Helvetica", fontSize);
        // With the anchor at the corner, the position is the lower-left corner that around()
        // relies on.
        label->setAnchorPoint(Point(0, 0));
        label->setPosition(100, 400);
        m_root->addChild(label);
        return label;
    }
    // The position is repeated here rather than read from the label, so it must match addLabel.
    // The margin takes in strokes and shadows that reach past the content size: a label of 80 x 30
    // gives a 100 x 50 area from (90, 390).
    engine::Rect around(const Label* label, float margin = 10) const {
        const Size& size = label->getContentSize();
        return engine::Rect(100 - margin, 400 - margin, size.width + 2 * margin, size.height + 2 * margin);
    }

    // Holds the tree, and with it the label that addLabel returns as a plain pointer.
    RefPtr<engine::Node> m_root;
};

TEST_F(LabelTest, ChineseTextShowsAsGlyphsAndHasAWidth) {
    Label* label = addLabel(kChineseTitle);
    // A Chinese glyph is about as wide as the font size, so four of them at 32 points should
    // measure near 128; the bounds allow a fifth either way, 102.4 to 153.6.
    EXPECT_GT(label->getContentSize().width, 4 * 32 * 0.8f);
    EXPECT_LT(label->getContentSize().width, 4 * 32 * 1.2f);
    EXPECT_FLOAT_EQ(label->getContentSize().width, TextMeasure::widthOf(kChineseTitle, "Helvetica", 32))
        << "labels and text shortening measure alike";
    PangoLayout* layout = TextMeasure::createLayout(kChineseTitle, "Helvetica", 32);
    EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0) << "a font with these characters was found";
    // The layout is a GObject reference that this test has to release itself.
    g_object_unref(layout);

    render(m_root);
    int lit = countPixels(m_renderer, around(label), isLit);
    EXPECT_GT(lit, 300) << "white glyph pixels";
    // The text ends near x 254 at the most, so this area to its right can hold only background.
    EXPECT_EQ(countPixels(m_renderer, engine::Rect(400, 400, 100, 40), isLit), 0) << "and none elsewhere";
}

TEST_F(LabelTest, StrokeAndShadowChangePixels) {
    Label* label = addLabel("Hot 100");
    render(m_root);
    // The background of 100 fails both tests, being too dim for red and too bright for dark. Any
    // hit therefore comes from the stroke or the shadow, as the zero counts below confirm first.
    auto isRed = [](const Color4B& color) { return color.r > 180 && color.g < 80 && color.b < 80; };
    auto isDark = [](const Color4B& color) { return color.r < 60 && color.g < 60 && color.b < 60; };
    EXPECT_EQ(countPixels(m_renderer, around(label), isRed), 0);
    EXPECT_EQ(countPixels(m_renderer, around(label), isDark), 0);
    int plainLit = countPixels(m_renderer, around(label), isLit);

    label->enableStroke(Color3B(255, 0, 0), 0);
    render(m_root);
    EXPECT_EQ(countPixels(m_renderer, around(label), isRed), 0) << "a stroke of size 0 draws nothing";

    label->enableStroke(Color3B(255, 0, 0), 2);
    render(m_root);
    EXPECT_GT(countPixels(m_renderer, around(label), isRed), 100);
    // The stroke may eat into the glyph edges, so half of the plain count is enough to show that
    // the fill was not painted over.
    EXPECT_GT(countPixels(m_renderer, around(label), isLit), plainLit / 2) << "the fill stays on top";

    // The stroke goes first, so that the next counts come from the shadow alone.
    label->disableStroke();
    label->enableShadow(Size(4, -4), 1.0f, 0);
    render(m_root);
    int sharpShadow = countPixels(m_renderer, around(label), isDark);
    EXPECT_GT(sharpShadow, 100);

    label->enableShadow(Size(4, -4), 1.0f, 3);
    render(m_root);
    // The range leaves out the untouched background at 100 and the nearly black core, so it counts
    // mostly the soft tones that blur brings.
    auto isShaded = [](const Color4B& color) { return color.r < 95 && color.r > 5; };
    EXPECT_GT(countPixels(m_renderer, around(label), isShaded), sharpShadow) << "blur spreads the shadow";
}

TEST_F(LabelTest, LayoutIsCachedAcrossFrames) {
    Label* label = addLabel(kChineseTitle);
    EXPECT_EQ(label->layoutCount(), 0u) << "a label is measured when made and laid out when first drawn";
    for (int frame = 0; frame < 5; ++frame) {
        render(m_root);
    }
    // The one layout made by the first frame is the baseline for the counts that follow.
    const unsigned layouts = 1;
    EXPECT_EQ(label->layoutCount(), layouts);
    EXPECT_EQ(label->rasterCount(), 1u);

    // Setting the same string must not mark the layout as stale. The colour does change the
    // pixels, so the raster count alone goes up.
    label->setString(kChineseTitle);
    label->setColor(Color3B(255, 0, 0));
    render(m_root);
    EXPECT_EQ(label->layoutCount(), layouts) << "neither the same text nor a colour needs a new layout";
    EXPECT_EQ(label->rasterCount(), 2u);

    // Two changes in a row, with no frame between them, must cost a single layout.
    label->setString("排行");
    label->setFontSize(20);
    EXPECT_EQ(label->layoutCount(), layouts) << "changes are measured, and laid out when drawn";
    // The content size has to be right at once, before the next frame, because callers may
    // position other nodes by it.
    EXPECT_EQ(label->getContentSize(), engine::TextMeasure::sizeOf("排行", label->getFontName(), 20));
    render(m_root);
    EXPECT_EQ(label->layoutCount(), layouts + 1);
    label->setScale(2);
    render(m_root);
    render(m_root);
    // The four rasters are the first frame, the colour, the new text and the new scale; the second
    // frame at scale 2 reuses the last one.
    EXPECT_EQ(label->rasterCount(), 4u) << "a new drawing scale is rasterised once";
    EXPECT_EQ(label->layoutCount(), layouts + 1);
}

TEST_F(LabelTest, ALabelWithABoxIsLaidOutOnlyWhenDrawn) {
    Label* label = addLabel(kChineseTitle);
    label->setDimensions(Size(300, 60));
    // The count is taken after the box is set, so whatever setDimensions costs does not matter
    // here.
    unsigned layouts = label->layoutCount();
    label->setString("排行");
    label->setFontSize(20);
    label->setHorizontalAlignment(engine::TextHAlignment::Right);
    EXPECT_EQ(label->layoutCount(), layouts) << "the box needs no measuring";
    EXPECT_EQ(label->getContentSize(), Size(300, 60));
    render(m_root);
    // The changes of string, font size and alignment share this one layout.
    EXPECT_EQ(label->layoutCount(), layouts + 1);
    EXPECT_GT(countPixels(m_renderer, around(label), isLit), 50);
    // Nothing changed since the last frame, so the layout must be reused.
    render(m_root);
    EXPECT_EQ(label->layoutCount(), layouts + 1);
}

// A layout once gave a stroke of 0x1FF00 points: a raster of gigabytes.
TEST_F(LabelTest, AStrokeTooLargeForAnyScreenDrawsNothing) {
    Label* label = addLabel("x");
    label->enableStroke(Color3B(255, 0, 0), 2100);  // about 4300 x 4300 pixels
    render(m_root);
    // The raster must be refused before it is made, so the count stays at 0 instead of going up
    // for an empty result.
    EXPECT_EQ(label->rasterCount(), 0u);
    // A refusal must not stick: a usable stroke on the same label draws again.
    label->enableStroke(Color3B(255, 0, 0), 4);
    render(m_root);
    EXPECT_EQ(label->rasterCount(), 1u);
}

TEST_F(LabelTest, DimensionsGiveTheBoxAndZeroMeansMeasure) {
    std::string text = "一首很長很長的歌名需要換行才能放得下";
    // One character gives the height of a single line, the unit for the checks on wrapped and
    // unwrapped text.
    float lineHeight = TextMeasure::sizeOf("歌", "Helvetica", 24).height;
    struct Case {
        const char* name;
        Size dimensions;
        bool fixedWidth, fixedHeight;
    };
    // Each axis is tested alone, since a zero in one must not affect the size given for the other.
    const Case cases[] = {{"both given", {200, 100}, true, true},
                          {"width given", {200, 0}, true, false},
                          {"height given", {0, 50}, false, true},
                          {"neither", {0, 0}, false, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        RefPtr<Label> label = Label::create(text, "Helvetica", 24, test.dimensions);
        const Size& size = label->getContentSize();
        if (test.fixedWidth) {
            EXPECT_EQ(size.width, test.dimensions.width);
        } else {
            // Without a width there is nothing to wrap at, so the text must measure as one line
            // even when a height is given.
            EXPECT_FLOAT_EQ(size.width, TextMeasure::widthOf(text, "Helvetica", 24));
        }
        if (test.fixedHeight) {
            EXPECT_EQ(size.height, test.dimensions.height);
        } else if (test.fixedWidth) {
            // The 18 characters take about 432 points at size 24, and a width of 200 holds eight,
            // which makes three lines. The factor 2.5 tells three lines from two.
            EXPECT_GT(size.height, 2.5f * lineHeight) << "wrapped onto at least three lines";
        } else {
            EXPECT_FLOAT_EQ(size.height, lineHeight);
        }
    }
}

TEST_F(LabelTest, AlignmentPlacesTextInItsBox) {
    struct Case {
        TextHAlignment horizontal;
        TextVAlignment vertical;
        float expectedLeft, expectedBottom;  // of the text's lit pixels, in the box
    };
    // The box is 300 x 200 at (100, 400); the text "II" is about 20 points wide and 30 high.
    float width = TextMeasure::widthOf("II", "Helvetica", 32);
    // Expected values are offsets from the lower-left corner of the box, y up. For top alignment
    // the line of about 32 points starts at 200 - 32 = 168; for the centre it starts at 100 - 16 =
    // 84.
    const Case cases[] = {{TextHAlignment::Left, TextVAlignment::Top, 0, 200 - 32},
                          {TextHAlignment::Center, TextVAlignment::Center, (300 - width) / 2, 100 - 16},
                          {TextHAlignment::Right, TextVAlignment::Bottom, 300 - width, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.horizontal));
        Label* label = addLabel("II");
        label->setDimensions(Size(300, 200));
        label->setHorizontalAlignment(test.horizontal);
        label->setVerticalAlignment(test.vertical);
        render(m_root);
        // The start values lie far outside the box, so a frame without lit pixels fails the checks
        // below.
        float left = 1e9f, bottom = 1e9f;
        for (int y = 400; y < 600; ++y) {
            for (int x = 100; x < 400; ++x) {
                if (isLit(rendertest::pixelAtDesign(m_renderer, x, y))) {
                    left = std::min(left, x - 100.0f);
                    bottom = std::min(bottom, y - 400.0f);
                }
            }
        }
        // The lit pixels start a little inside the measured line, because glyphs have side
        // bearings and space below the baseline; the tolerances allow for that.
        EXPECT_NEAR(left, test.expectedLeft, 8);
        EXPECT_NEAR(bottom, test.expectedBottom, 10);
    }
}

TEST_F(LabelTest, OpacityIsTheDisplayedOne) {
    Label* label = addLabel("IIII", 48);
    render(m_root);
    int lit = countPixels(m_renderer, around(label), isLit);
    // The root passes on a full 255, so the label's own opacity alone decides what shows.
    m_root->setCascadeOpacityEnabled(true);
    m_root->setOpacity(255);
    label->setOpacity(0);
    render(m_root);
    EXPECT_EQ(countPixels(m_renderer, around(label), isLit), 0);
    label->setOpacity(255);
    render(m_root);
    // An equal count shows that fading out and back in loses nothing.
    EXPECT_EQ(countPixels(m_renderer, around(label), isLit), lit);
}

// Drops the labels a case creates outside a frame.
using TextMeasureTest = rendertest::RenderTest;

TEST_F(TextMeasureTest, EllipsizeFitsTheWidth) {
    const std::string font = "Helvetica";
    const std::string longText = "周杰倫 最偉大的作品 Greatest Works of Art";
    // The widths in the table derive from these two measurements, so the cases hold for whichever
    // font is found.
    float full = TextMeasure::widthOf(longText, font, 24);
    float ellipsis = TextMeasure::widthOf(TextMeasure::kEllipsis, font, 24);
    struct Case {
        const char* name;
        float width;
        std::string expected;  // empty: shortened, checked by the rules below
    };
    // The exact width counts as fitting, so a text is shortened only when it is really wider than
    // the space.
    const Case cases[] = {{"wide enough", full + 1, longText},
                          {"exactly wide enough", full, longText},
                          {"room for the ellipsis only", ellipsis + 0.5f, TextMeasure::kEllipsis},
                          {"not even the ellipsis", ellipsis / 2, ""},
                          {"half", full / 2, {}},
                          {"a third", full / 3, {}}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string result = TextMeasure::ellipsize(longText, font, 24, test.width);
        // An empty expectation is meant literally only where even the ellipsis does not fit; in
        // the other cases it sends the result on to the rules below.
        if (!test.expected.empty() || test.width < ellipsis) {
            EXPECT_EQ(result, test.expected);
            continue;
        }
        std::string suffix = TextMeasure::kEllipsis;
        // This has to stop the test, because an empty prefix would make the later call to back()
        // invalid.
        ASSERT_GT(result.size(), suffix.size());
        EXPECT_EQ(result.substr(result.size() - suffix.size()), suffix);
        std::string prefix = result.substr(0, result.size() - suffix.size());
        EXPECT_EQ(longText.compare(0, prefix.size(), prefix), 0) << "a prefix of whole characters";
        EXPECT_NE(prefix.back(), ' ');
        EXPECT_LE(TextMeasure::widthOf(result, font, 24), test.width);
        // One more character would not have fitted.
        size_t next = prefix.size();
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the loop runs on to the next
        // character's first byte: three steps for a Chinese character, one for a Latin letter.
        do {
            ++next;
        } while (next < longText.size() && (static_cast<unsigned char>(longText[next]) & 0xC0) == 0x80);
        std::string longer = longText.substr(0, next);
        while (longer.back() == ' ') {
            longer = longText.substr(0, ++next);
        }
        EXPECT_GT(TextMeasure::widthOf(longer + suffix, font, 24), test.width);
    }
}

TEST_F(TextMeasureTest, FontNamesResolveToAFamilyWithChineseGlyphs) {
    // The empty name and the font file path name no installed family, yet they too must lead to a
    // font that can show Chinese.
    for (const char* name : {"Helvetica", "Tahoma", "", "fonts/Marker Felt.ttf"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TextMeasure::resolveFamily(name).empty());
        PangoLayout* layout = TextMeasure::createLayout(kChineseTitle, name, 20);
        EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0);
        g_object_unref(layout);
    }
    EXPECT_GT(TextMeasure::widthOf("WWW", "Helvetica", 40), TextMeasure::widthOf("WWW", "Helvetica", 20));
    EXPECT_EQ(TextMeasure::widthOf("", "Helvetica", 20), 0);
}

TEST_F(TextMeasureTest, BytesThatAreNotUtf8AreReplacedNotPassedOn) {
    // 0xB7 and 0xBA are continuation bytes with no lead byte before them, which makes the string
    // invalid as UTF-8.
    const std::string big5 = "\xB7s\xBAq abc";  // Big5 that missed its conversion
    std::string valid = TextMeasure::validUtf8(big5);
    EXPECT_TRUE(g_utf8_validate(valid.data(), static_cast<gssize>(valid.size()), nullptr));
    EXPECT_NE(valid.find(" abc"), std::string::npos);
    // Valid text must come back unchanged.
    EXPECT_EQ(TextMeasure::validUtf8(kChineseTitle), kChineseTitle);
    RefPtr<Label> label = Label::create(big5, "Helvetica", 20);
    // A width beyond that of the readable part shows that the bad bytes were replaced by something
    // visible, not dropped.
    EXPECT_GT(label->getContentSize().width, TextMeasure::widthOf(" abc", "Helvetica", 20));
    // Shortening has to repair the text as well, since it cuts at character boundaries.
    std::string shortened = TextMeasure::ellipsize(big5, "Helvetica", 20, 40);
    EXPECT_TRUE(g_utf8_validate(shortened.data(), static_cast<gssize>(shortened.size()), nullptr));
}

}  // namespace
