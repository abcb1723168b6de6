/*
 * Draws text with an optional stroke and shadow by way of two cached stages: a Pango layout and a
 * raster image made from it. Setters that affect the text's shape drop both through relayout,
 * while those that affect only its look drop just the raster. Drawing rebuilds what is absent:
 * draw calls rasterise, which calls layOut, and then places the image. The raster also depends on
 * the device scale and the displayed colour, so draw compares these with the values it was made
 * for.
 */
#include "engine/ui/Label.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/TextMeasure.h"

namespace engine {
namespace {

constexpr const char* kDefaultFontName = "Helvetica";
constexpr float kDefaultFontSize = 12;
constexpr double kMaxRasterSide = 32767;  // pixels: Cairo's limit for an image surface
// Pixels of one raster (64 MiB): far more than a screen holds, and it bounds what a layout's
// sizes (a stroke of 100000 points, say) can make the label allocate.
constexpr double kMaxRasterPixels = 4096.0 * 4096.0;

PangoAlignment pangoAlignment(TextHAlignment alignment) {
    switch (alignment) {
        case TextHAlignment::Center:
            return PANGO_ALIGN_CENTER;
        case TextHAlignment::Right:
            return PANGO_ALIGN_RIGHT;
        case TextHAlignment::Left:
            break;
    }
    return PANGO_ALIGN_LEFT;
}

// One pass of a box blur over each row (or each column) of an A8 surface.
void boxBlurPass(unsigned char* data, int length, int lines, int step, int lineStep, int radius) {
    std::vector<unsigned char> line(length);
    int window = 2 * radius + 1;
    for (int lineIndex = 0; lineIndex < lines; ++lineIndex) {
        unsigned char* start = data + static_cast<ptrdiff_t>(lineIndex) * lineStep;
        for (int index = 0; index < length; ++index) {
            // The window still needs original values to the left of the pixel being written, so it
            // reads from this copy.
            line[index] = start[static_cast<ptrdiff_t>(index) * step];
        }
        int sum = 0;
        for (int index = -radius; index <= radius; ++index) {
            sum += index >= 0 && index < length ? line[index] : 0;
        }
        for (int index = 0; index < length; ++index) {
            start[static_cast<ptrdiff_t>(index) * step] = static_cast<unsigned char>(sum / window);
            int leaving = index - radius;
            int entering = index + radius + 1;
            // Slides the window by one pixel: one value enters and one leaves, so the work per
            // pixel does not grow with the radius.
            sum += (entering < length ? line[entering] : 0) - (leaving >= 0 ? line[leaving] : 0);
        }
    }
}

// Three box passes each way come close to a Gaussian blur of that radius.
void blurAlpha(cairo_surface_t* surface, int radius) {
    if (radius <= 0) {
        return;
    }
    // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // Each pass spreads by its own radius, so three passes of a third reach about as far as asked:
    // 10 gives passes of 3. Very small radii still get passes of 1.
    int passRadius = std::max(1, radius / 3);
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(data, width, height, 1, stride, passRadius);
        boxBlurPass(data, height, width, stride, 1, passRadius);
    }
    cairo_surface_mark_dirty(surface);
}

void setSourceColor(cairo_t* context, const Color3B& color, double alpha = 1) {
    cairo_set_source_rgba(context, color.r / 255.0, color.g / 255.0, color.b / 255.0, alpha);
}

}  // namespace

Label::~Label() {
    if (m_layout) {
        // The label owns one reference to the layout, which exists only once it has been laid out
        // for drawing.
        g_object_unref(m_layout);
    }
}

Label* Label::create() {
    return engine::create<Label>(&Label::init);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return engine::create<Label>(&Label::initWithString, text, fontName, fontSize, dimensions, hAlignment,
                                 vAlignment);
}

bool Label::init() {
    return initWithString("", kDefaultFontName, kDefaultFontSize, Size(), TextHAlignment::Left,
                          TextVAlignment::Top);
}

bool Label::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Node::init();
    setAnchorPoint(Point(0.5f, 0.5f));
    // The fields are set directly, not through the setters, so the text is measured once with all
    // of them in place.
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    // Setting the same text again keeps the layout and the raster; the setters below compare for
    // the same reason.
    if (text != m_text) {
        m_text = text;
        relayout();
    }
}

void Label::setFontName(const std::string& fontName) {
    if (fontName != m_fontName) {
        m_fontName = fontName;
        relayout();
    }
}

void Label::setFontSize(float fontSize) {
    if (fontSize != m_fontSize) {
        m_fontSize = fontSize;
        relayout();
    }
}

void Label::setDimensions(const Size& dimensions) {
    if (dimensions != m_dimensions) {
        m_dimensions = dimensions;
        relayout();
    }
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment != m_hAlignment) {
        m_hAlignment = alignment;
        // An existing layout is realigned in place. One not yet made picks up m_hAlignment in
        // layOut.
        if (m_layout) {
            pango_layout_set_alignment(m_layout, pangoAlignment(alignment));
        }
        invalidateRaster();
    }
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment != m_vAlignment) {
        m_vAlignment = alignment;
        // The layout can stay, since vertical alignment only shifts the text's origin in
        // rasterise.
        invalidateRaster();
    }
}

void Label::enableShadow(const Size& offset, float opacity, float blur) {
    m_shadowEnabled = true;
    m_shadowOffset = offset;
    // An opacity of 1.7 becomes 1 and a negative blur becomes 0. The content size does not change:
    // the shadow lies in the margin around the box.
    m_shadowOpacity = std::clamp(opacity, 0.0f, 1.0f);
    m_shadowBlur = std::max(blur, 0.0f);
    invalidateRaster();
}

void Label::disableShadow() {
    m_shadowEnabled = false;
    invalidateRaster();
}

void Label::enableStroke(const Color3B& color, float size) {
    m_strokeEnabled = true;
    m_strokeColor = color;
    m_strokeSize = std::max(size, 0.0f);
    invalidateRaster();
}

void Label::disableStroke() {
    m_strokeEnabled = false;
    invalidateRaster();
}

// Drops the layout and the raster and brings the content size up to date. With a fixed box
// m_textSize is not refreshed here; layOut does that before rasterise reads it.
void Label::relayout() {
    if (m_layout) {
        g_object_unref(m_layout);
        m_layout = nullptr;
    }
    invalidateRaster();
    if (m_dimensions.width > 0 && m_dimensions.height > 0) {
        // The box does not depend on the text: the layout waits until the label is drawn, so that
        // a label whose text the screen replaces right after building is laid out once, and a
        // template that is never shown not at all.
        Node::setContentSize(m_dimensions);
        return;
    }
    // The box is the text's own size: measured now (remembered across labels), laid out for
    // drawing only when drawn.
    m_textSize = TextMeasure::rememberedSizeOf(m_text, m_fontName, m_fontSize, m_dimensions.width);
    setContentSizeFromText();
}

// Expects m_layout to be null, as rasterise ensures; an existing layout would be overwritten
// without being released.
void Label::layOut() {
    m_layout = TextMeasure::createLayout(m_text, m_fontName, m_fontSize);
    if (m_dimensions.width > 0) {
        TextMeasure::setWrapWidth(m_layout, m_dimensions.width);
    }
    pango_layout_set_alignment(m_layout, pangoAlignment(m_hAlignment));
    PangoRectangle logical;
    pango_layout_get_extents(m_layout, nullptr, &logical);
    // Pango counts in units of 1/PANGO_SCALE, which is 1024, so an extent of 20480 is 20 points.
    m_textSize = Size(static_cast<float>(logical.width) / PANGO_SCALE,
                      static_cast<float>(logical.height) / PANGO_SCALE);
    setContentSizeFromText();
    ++m_layoutCount;
}

void Label::setContentSizeFromText() {
    // Each side is decided alone: a width of 200 and a height of 0 give a box 200 wide and as high
    // as the wrapped text.
    Node::setContentSize(Size(m_dimensions.width > 0 ? m_dimensions.width : m_textSize.width,
                              m_dimensions.height > 0 ? m_dimensions.height : m_textSize.height));
}

// Room around the box, in points, for what is drawn outside it. A stroke of 2 with a shadow offset
// of (3, -4) and a blur of 1.5 needs 1 + 2 + 4 + 3 = 10. Both rasterise and draw use it, so a
// change to a stroke or shadow field must also invalidate the raster, or the image would be
// misplaced.
float Label::rasterMargin() const {
    float margin = 1;
    if (m_strokeEnabled) {
        margin += m_strokeSize;
    }
    if (m_shadowEnabled) {
        margin +=
            std::max(std::fabs(m_shadowOffset.width), std::fabs(m_shadowOffset.height)) + 2 * m_shadowBlur;
    }
    return margin;
}

void Label::rasterise(double scaleX, double scaleY) {
    // Comes first because layOut sets the content size that the pixel size is computed from.
    if (!m_layout) {
        layOut();
    }
    const Size& box = getContentSize();
    float margin = rasterMargin();
    // A box 100 wide with a margin of 1 at scale 2 takes 204 pixels. Rounding up keeps a partly
    // covered last pixel.
    double pixelsWide = std::ceil((box.width + 2 * margin) * scaleX);
    double pixelsHigh = std::ceil((box.height + 2 * margin) * scaleY);
    // A box given a negative size, one past Cairo's largest image surface or kMaxRasterPixels,
    // or one whose size is no number draws nothing.
    auto drawable = [](double pixels) { return pixels > 0 && pixels <= kMaxRasterSide; };
    // The limits are checked on doubles, before the conversion to int, which is undefined for
    // values out of range. Two sides can each pass and still have too many pixels together.
    if (!drawable(pixelsWide) || !drawable(pixelsHigh) || pixelsWide * pixelsHigh > kMaxRasterPixels) {
        m_raster.reset();
        return;
    }
    int width = static_cast<int>(pixelsWide);
    int height = static_cast<int>(pixelsHigh);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(surface);
    // Raster space: points with y down, the box's top-left corner at (margin, margin).
    cairo_scale(context, scaleX, scaleY);
    // Follows the scale, so the margin is given in points.
    cairo_translate(context, margin, margin);
    PangoRectangle logical;
    pango_layout_get_extents(m_layout, nullptr, &logical);
    // With a wrap width, the layout's x offset is the alignment itself (20 for a centred line of
    // 60 in a width of 100) and must stay. Without one it is cancelled, so the text starts at the
    // box's left edge.
    double textX = m_dimensions.width > 0 ? 0 : -static_cast<double>(logical.x) / PANGO_SCALE;
    double textY = -static_cast<double>(logical.y) / PANGO_SCALE;
    // For a text 20 high in a box 50 high, Center adds 15 and Bottom 30. A taller text gives a
    // negative shift and sticks out.
    if (m_vAlignment == TextVAlignment::Center) {
        textY += (box.height - m_textSize.height) / 2;
    } else if (m_vAlignment == TextVAlignment::Bottom) {
        textY += box.height - m_textSize.height;
    }
    bool stroked = m_strokeEnabled && m_strokeSize > 0;
    auto traceStroke = [&](cairo_t* target) {
        cairo_move_to(target, textX, textY);
        pango_cairo_layout_path(target, m_layout);
        // A stroke is centred on the outline, so half its width falls inside the letters, where
        // the text drawn later covers it. Doubling the width leaves m_strokeSize visible outside.
        cairo_set_line_width(target, 2 * m_strokeSize);
        cairo_set_line_join(target, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(target);
    };

    if (m_shadowEnabled && m_shadowOpacity > 0) {
        // Holds coverage only. It is blurred, then used as a mask for black at the shadow's
        // opacity, before the stroke and the text so that it lies beneath them.
        cairo_surface_t* shadow = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
        cairo_t* shadowContext = cairo_create(shadow);
        cairo_scale(shadowContext, scaleX, scaleY);
        // The height is subtracted because y points down here, so a positive offset moves the
        // shadow up.
        cairo_translate(shadowContext, margin + m_shadowOffset.width, margin - m_shadowOffset.height);
        if (stroked) {
            traceStroke(shadowContext);
        }
        cairo_move_to(shadowContext, textX, textY);
        pango_cairo_show_layout(shadowContext, m_layout);
        cairo_destroy(shadowContext);
        // Turns the blur from points into pixels by the mean of both scales: 3 points at scale 2
        // are 6 pixels.
        blurAlpha(shadow, static_cast<int>(std::lround(m_shadowBlur * (scaleX + scaleY) / 2)));
        cairo_save(context);
        // The shadow is already in pixels; under the scaled matrix it would be enlarged and
        // shifted a second time.
        cairo_identity_matrix(context);
        cairo_set_source_rgba(context, 0, 0, 0, m_shadowOpacity);
        cairo_mask_surface(context, shadow, 0, 0);
        cairo_restore(context);
        cairo_surface_destroy(shadow);
    }
    if (stroked) {
        setSourceColor(context, m_strokeColor);
        traceStroke(context);
    }
    setSourceColor(context, getDisplayedColor());
    cairo_move_to(context, textX, textY);
    pango_cairo_show_layout(context, m_layout);
    cairo_destroy(context);

    m_raster = Texture2D::createWithSurface(surface);
    // Recorded for draw, which uses them to tell whether the raster still fits and to turn its
    // pixels back into points.
    m_rasterScaleX = scaleX;
    m_rasterScaleY = scaleY;
    // The colour is part of the image, but the opacity is applied while drawing, so a fade needs
    // no new raster.
    m_rasterColor = getDisplayedColor();
    ++m_rasterCount;
}

void Label::draw(Renderer& renderer) {
    if (m_text.empty() || getDisplayedOpacity() == 0) {
        return;
    }
    cairo_t* context = renderer.context();
    cairo_matrix_t matrix;
    cairo_get_matrix(context, &matrix);
    // The lengths of the matrix's columns give the scale whatever the rotation: a quarter turn at
    // scale 2 has xx = 0 and yx = 2, which gives 2.
    double scaleX = std::hypot(matrix.xx, matrix.yx);
    double scaleY = std::hypot(matrix.xy, matrix.yy);
    if (scaleX <= 0 || scaleY <= 0) {
        return;
    }
    // A change of up to one percent reuses the raster, slightly stretched: made at scale 2, it
    // serves 2.01 but not 2.03.
    auto differs = [](double wanted, double cached) { return std::fabs(wanted - cached) > cached * 0.01; };
    if (!m_raster || differs(scaleX, m_rasterScaleX) || differs(scaleY, m_rasterScaleY) ||
        m_rasterColor != getDisplayedColor()) {
        rasterise(scaleX, scaleY);
    }
    if (!m_raster) {
        return;  // larger than an image surface can be
    }
    float margin = rasterMargin();
    const Size& box = getContentSize();
    // Taken from the pixels, not from the box, because rasterise rounded up: 102.2 points at scale
    // 1 became 103 pixels, and drawing them 102.2 wide would squeeze the text.
    double width = m_raster->getPixelsWide() / m_rasterScaleX;
    double height = m_raster->getPixelsHigh() / m_rasterScaleY;
    double left = -margin;
    // Here y points up, so the raster's top edge is a margin above the box, and the rectangle
    // passed on starts at top - height.
    double top = box.height + margin;
    // Unrotated text lands on whole device pixels, so the raster is copied, not resampled.
    if (matrix.xy == 0 && matrix.yx == 0) {
        double deviceX = left;
        double deviceY = top;
        cairo_user_to_device(context, &deviceX, &deviceY);
        deviceX = std::round(deviceX);
        deviceY = std::round(deviceY);
        cairo_device_to_user(context, &deviceX, &deviceY);
        left = deviceX;
        top = deviceY;
    }
    Rect whole(0, 0, static_cast<float>(m_raster->getPixelsWide()),
               static_cast<float>(m_raster->getPixelsHigh()));
    renderer.drawSurface(m_raster->surface(), whole,
                         Rect(static_cast<float>(left), static_cast<float>(top - height),
                              static_cast<float>(width), static_cast<float>(height)),
                         getDisplayedOpacity());
}

}  // namespace engine
