/*
 * Drawing goes through one Cairo context on an image surface, whose matrix maps the current node's
 * space to frame pixels. beginFrame sets the base matrix, and nodes then nest pushTransform and
 * pushClip, which save the context state, with the matching pops, which restore it. A parallel
 * stack, m_transforms, accumulates the same node transforms without the design-to-frame step.
 * Pushes and pops must pair up in strict reverse order, or that stack and the context drift apart.
 */
#include "engine/render/Renderer.h"

#include <cmath>

namespace engine {

Renderer::Renderer(int frameWidth, int frameHeight)
    : m_frameWidth(frameWidth),
      m_frameHeight(frameHeight),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frameWidth, frameHeight)),
      m_context(cairo_create(m_surface)),
      m_transforms{AffineTransform::identity()} {}

Renderer::~Renderer() {
    cairo_destroy(m_context);
    cairo_surface_destroy(m_surface);
}

void Renderer::beginFrame(const Size& designSize) {
    cairo_identity_matrix(m_context);
    cairo_reset_clip(m_context);
    cairo_set_operator(m_context, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(m_context, 0, 0, 0, 1);
    cairo_paint(m_context);
    cairo_set_operator(m_context, CAIRO_OPERATOR_OVER);
    // Design space has its origin at the lower left with y up; the frame's is at the top left.
    double scaleX = designSize.width > 0 ? m_frameWidth / designSize.width : 1.0;
    double scaleY = designSize.height > 0 ? m_frameHeight / designSize.height : 1.0;
    cairo_matrix_t designToFrame;
    // With a 640x360 design on a 1280x720 frame both scales are 2, so design point (10, 360) lands
    // on frame pixel (20, 0) and the design origin on (0, 720).
    cairo_matrix_init(&designToFrame, scaleX, 0, 0, -scaleY, 0, m_frameHeight);
    cairo_set_matrix(m_context, &designToFrame);
    m_transforms.assign(1, AffineTransform::identity());
}

void Renderer::endFrame() {
    cairo_surface_flush(m_surface);
}

bool Renderer::pushTransform(const AffineTransform& nodeToParent) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, nodeToParent.a, nodeToParent.b, nodeToParent.c, nodeToParent.d,
                      nodeToParent.tx, nodeToParent.ty);
    cairo_matrix_t combined;
    cairo_matrix_t current;
    cairo_get_matrix(m_context, &current);
    cairo_matrix_multiply(&combined, &matrix, &current);
    // The test runs on a scratch copy before the context is touched. It covers the product with
    // the current matrix, because that is what Cairo has to invert.
    if (cairo_matrix_invert(&combined) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    cairo_save(m_context);
    cairo_transform(m_context, &matrix);
    m_transforms.push_back(nodeToParent.then(m_transforms.back()));
    return true;
}

// Call this only after a pushTransform that returned true; an unmatched cairo_restore puts the
// context into a lasting error state. The size check keeps the base identity in place, so
// currentTransform() has an element to return.
void Renderer::popTransform() {
    cairo_restore(m_context);
    if (m_transforms.size() > 1) {
        m_transforms.pop_back();
    }
}

// The new clip is intersected with the one in force, so a nested clip can only shrink the visible
// area. Transforms pushed after it must be popped before popClip.
void Renderer::pushClip(const Rect& rectInNodeSpace) {
    cairo_save(m_context);
    cairo_rectangle(m_context, rectInNodeSpace.origin.x, rectInNodeSpace.origin.y, rectInNodeSpace.size.width,
                    rectInNodeSpace.size.height);
    cairo_clip(m_context);
}

void Renderer::popClip() {
    cairo_restore(m_context);
}

Color4B Renderer::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_frameWidth || y >= m_frameHeight) {
        return Color4B(0, 0, 0, 0);
    }
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    // Cairo stores ARGB32 as native-endian 32-bit words with colour premultiplied by alpha, and a
    // row may be longer than width * 4 bytes, hence the stride.
    uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    uint8_t alpha = pixel >> 24;
    auto unpremultiply = [alpha](uint32_t channel) {
        // Divides the alpha out again with rounding: channel 64 at alpha 128 gives (64 * 255 + 64)
        // / 128 = 128. Alpha 0 is handled apart to avoid dividing by zero.
        return static_cast<uint8_t>(alpha == 0 ? 0 : (channel * 255 + alpha / 2) / alpha);
    };
    return Color4B(unpremultiply((pixel >> 16) & 0xFF), unpremultiply((pixel >> 8) & 0xFF),
                   unpremultiply(pixel & 0xFF), alpha);
}

bool Renderer::savePng(const std::string& path) const {
    cairo_surface_flush(m_surface);
    return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void Renderer::fillRect(const Rect& rect, const Color4B& color) {
    cairo_rectangle(m_context, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_set_source_rgba(m_context, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
    cairo_fill(m_context);
}

void Renderer::drawSurface(cairo_surface_t* surface, const Rect& sourceRect, const Rect& destRect,
                           uint8_t opacity, bool flipX, bool flipY) {
    // Empty rectangles must stop here: an empty source would divide by zero below, and an empty
    // destination would give Cairo a matrix it cannot invert.
    if (!surface || opacity == 0 || sourceRect.size.width <= 0 || sourceRect.size.height <= 0 ||
        destRect.size.width <= 0 || destRect.size.height <= 0) {
        return;
    }
    // A region of a larger picture is drawn from a sub-surface padded at its edges, so that
    // stretching never blends in the pixels around the region (no seams between nine-patch cells).
    bool wholeSurface = sourceRect.origin.x == 0 && sourceRect.origin.y == 0 &&
                        sourceRect.size.width == cairo_image_surface_get_width(surface) &&
                        sourceRect.size.height == cairo_image_surface_get_height(surface);
    // Both branches yield a reference owned by this method, so the one destroy at the end balances
    // either.
    cairo_surface_t* source =
        wholeSurface ? cairo_surface_reference(surface)
                     : cairo_surface_create_for_rectangle(surface, sourceRect.origin.x, sourceRect.origin.y,
                                                          sourceRect.size.width, sourceRect.size.height);
    cairo_save(m_context);
    cairo_rectangle(m_context, destRect.origin.x, destRect.origin.y, destRect.size.width,
                    destRect.size.height);
    // The padded source extends without limit and cairo_paint fills the whole clip, so this clip
    // is what confines the picture to the destination.
    cairo_clip(m_context);
    // The picture's rows run downwards, the node's y axis upwards.
    double scaleX = destRect.size.width / sourceRect.size.width;
    double scaleY = destRect.size.height / sourceRect.size.height;
    // The picture's origin goes to the destination's top left, and each flip moves it to the
    // opposite side and reverses that axis. A 10x20 source on a destination at (5, 5) sized 20x40
    // has both scales at 2: picture corner (0, 0) lands on (5, 45) and (10, 20) on (25, 5).
    cairo_translate(m_context, destRect.origin.x + (flipX ? destRect.size.width : 0),
                    destRect.origin.y + (flipY ? 0 : destRect.size.height));
    cairo_scale(m_context, flipX ? -scaleX : scaleX, flipY ? scaleY : -scaleY);
    cairo_set_source_surface(m_context, source, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(m_context), CAIRO_EXTEND_PAD);
    // Down to half size bilinear sampling loses nothing visible and costs a fraction of
    // Cairo's convolution filter; stronger reductions keep the filter against aliasing.
    cairo_matrix_t pictureToFrame;
    cairo_get_matrix(m_context, &pictureToFrame);
    // Each length is the frame distance covered by one picture pixel along an axis, so rotation
    // does not affect it. 100 pixels drawn across 50 give 0.5 and use bilinear; across 40 they
    // give 0.4 and keep the default filter.
    if (std::hypot(pictureToFrame.xx, pictureToFrame.yx) >= 0.5 &&
        std::hypot(pictureToFrame.xy, pictureToFrame.yy) >= 0.5) {
        cairo_pattern_set_filter(cairo_get_source(m_context), CAIRO_FILTER_BILINEAR);
    }
    if (opacity == 255) {
        cairo_paint(m_context);
    } else {
        cairo_paint_with_alpha(m_context, opacity / 255.0);
    }
    cairo_restore(m_context);
    cairo_surface_destroy(source);
}

}  // namespace engine
