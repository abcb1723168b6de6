/*
 * Wraps a Cairo ARGB32 image surface as a texture, made from decoded pixels, from a given surface
 * or as a tinted copy of another texture. All three ways lead to initWithSurface, which takes
 * charge of the surface whatever the outcome: it either keeps it or destroys it on refusal.
 * Callers must therefore not destroy a surface they have passed on.
 */
#include "engine/textures/Texture2D.h"

#include <cstring>

#include "engine/textures/Image.h"

namespace engine {

Texture2D::~Texture2D() {
    // Null when initWithSurface refused its surface, which has then already been destroyed.
    if (m_surface) {
        cairo_surface_destroy(m_surface);
    }
}

Texture2D* Texture2D::createWithImage(const Image& image) {
    if (image.empty()) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
    // Cairo reports failure through the status of a non-null surface, and even a failed surface
    // has to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    size_t rowBytes = static_cast<size_t>(image.width()) * 4;
    // Copied row by row because Cairo chooses the stride, which need not equal width * 4.
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(data + static_cast<size_t>(y) * stride,
                    &image.pixels()[static_cast<size_t>(y) * image.width()], rowBytes);
    }
    // Tells Cairo that the pixels were changed without its drawing calls.
    cairo_surface_mark_dirty(surface);
    return createWithSurface(surface);
}

Texture2D* Texture2D::createWithSurface(cairo_surface_t* surface) {
    return engine::create<Texture2D>(&Texture2D::initWithSurface, surface);
}

bool Texture2D::initWithSurface(cairo_surface_t* surface) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        if (surface) {
            cairo_surface_destroy(surface);
        }
        return false;
    }
    m_surface = surface;
    m_width = cairo_image_surface_get_width(surface);
    m_height = cairo_image_surface_get_height(surface);
    return true;
}

Texture2D* Texture2D::createTinted(const Color3B& color) const {
    cairo_surface_t* tinted = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height);
    // Completes any pending drawing so that the pixels read directly below are up to date.
    cairo_surface_flush(m_surface);
    const unsigned char* sourceData = cairo_image_surface_get_data(m_surface);
    int sourceStride = cairo_image_surface_get_stride(m_surface);
    unsigned char* targetData = cairo_image_surface_get_data(tinted);
    int targetStride = cairo_image_surface_get_stride(tinted);
    // Multiplying premultiplied channels keeps them premultiplied: alpha is left alone.
    auto scale = [](uint32_t channel, uint8_t factor) { return (channel * factor + 127) / 255; };
    for (int y = 0; y < m_height; ++y) {
        auto* source = reinterpret_cast<const uint32_t*>(sourceData + static_cast<size_t>(y) * sourceStride);
        auto* target = reinterpret_cast<uint32_t*>(targetData + static_cast<size_t>(y) * targetStride);
        for (int x = 0; x < m_width; ++x) {
            uint32_t pixel = source[x];
            // A channel of 200 with a colour value of 128 becomes (25600 + 127) / 255 = 100; 255
            // keeps the channel and 0 clears it.
            target[x] = (pixel & 0xFF000000u) | scale((pixel >> 16) & 0xFF, color.r) << 16 |
                        scale((pixel >> 8) & 0xFF, color.g) << 8 | scale(pixel & 0xFF, color.b);
        }
    }
    cairo_surface_mark_dirty(tinted);
    return createWithSurface(tinted);
}

}  // namespace engine
