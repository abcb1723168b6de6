#include "engine/render/Renderer.h"

#include "engine/scene/Node.h"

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
    cairo_matrix_init(&designToFrame, scaleX, 0, 0, -scaleY, 0, m_frameHeight);
    cairo_set_matrix(m_context, &designToFrame);
    m_transforms.assign(1, AffineTransform::identity());
}

void Renderer::render(Node* root, const Size& designSize) {
    beginFrame(designSize);
    if (root) {
        root->visit(*this);
    }
    cairo_surface_flush(m_surface);
}

void Renderer::pushTransform(const AffineTransform& nodeToParent) {
    cairo_save(m_context);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, nodeToParent.a, nodeToParent.b, nodeToParent.c, nodeToParent.d, nodeToParent.tx,
                      nodeToParent.ty);
    cairo_transform(m_context, &matrix);
    m_transforms.push_back(nodeToParent.then(m_transforms.back()));
}

void Renderer::popTransform() {
    cairo_restore(m_context);
    if (m_transforms.size() > 1) {
        m_transforms.pop_back();
    }
}

void Renderer::pushClip(const Rect& rectInNodeSpace) {
    cairo_save(m_context);
    cairo_rectangle(m_context, rectInNodeSpace.origin.x, rectInNodeSpace.origin.y, rectInNodeSpace.size.width,
                    rectInNodeSpace.size.height);
    cairo_clip(m_context);
}

void Renderer::popClip() { cairo_restore(m_context); }

Color4B Renderer::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_frameWidth || y >= m_frameHeight) {
        return Color4B(0, 0, 0, 0);
    }
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    uint8_t alpha = pixel >> 24;
    auto unpremultiply = [alpha](uint32_t channel) {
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

}  // namespace engine
