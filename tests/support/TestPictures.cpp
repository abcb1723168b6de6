/*
 * Makes small Cairo pictures, either one flat colour or computed pixel by pixel, and turns them
 * into PNG bytes or files; SavedPicture goes the other way and reads a file back. The functions
 * that return bytes or write a file destroy their surface themselves, while paintedSurface hands
 * it to the caller. Pixels are 32-bit words with premultiplied colour in both directions.
 */
#include "tests/support/TestPictures.h"

#include <cstdint>

namespace testsupport {

namespace {

cairo_surface_t* solidSurface(int width, int height, double red, double green, double blue) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, red, green, blue);
    cairo_paint(context);
    cairo_destroy(context);
    return surface;
}

}  // namespace

std::string pngBytes(cairo_surface_t* surface) {
    std::string bytes;
    // Cairo hands over the encoded data in pieces, so the callback appends to the string passed as
    // the closure.
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    return bytes;
}

std::string solidPngBytes(int width, int height, double red, double green, double blue) {
    cairo_surface_t* surface = solidSurface(width, height, red, green, blue);
    std::string bytes = pngBytes(surface);
    cairo_surface_destroy(surface);
    return bytes;
}

void writeSolidPng(const std::filesystem::path& path, int width, int height, double red, double green,
                   double blue) {
    cairo_surface_t* surface = solidSurface(width, height, red, green, blue);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

cairo_surface_t* paintedSurface(int width, int height,
                                const std::function<engine::Color4B(int, int)>& paint) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            engine::Color4B color = paint(x, y);
            // Cairo's ARGB32 holds premultiplied channels.
            auto premultiply = [&](uint8_t channel) {
                // The product is computed as int and rounded down: channel 200 at alpha 128 gives
                // 25600 / 255 = 100.
                return static_cast<uint32_t>(channel * color.a / 255);
            };
            row[x] = static_cast<uint32_t>(color.a) << 24 | premultiply(color.r) << 16 |
                     premultiply(color.g) << 8 | premultiply(color.b);
        }
    }
    // Cairo must be told that the pixels were written directly, or it may go on using what it had
    // cached.
    cairo_surface_mark_dirty(surface);
    return surface;
}

std::string paintedPngBytes(int width, int height, const std::function<engine::Color4B(int, int)>& paint) {
    cairo_surface_t* surface = paintedSurface(width, height, paint);
    std::string bytes = pngBytes(surface);
    cairo_surface_destroy(surface);
    return bytes;
}

uint32_t pixelAt(cairo_surface_t* surface, int x, int y) {
    // The stride counts bytes and may include padding, so the row is found on the byte pointer
    // before the cast to words.
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
}

// On failure Cairo returns an error surface, not null, so loaded() can ask for its status and the
// destructor can destroy it either way.
SavedPicture::SavedPicture(const std::filesystem::path& path)
    : m_surface(cairo_image_surface_create_from_png(path.c_str())) {}

SavedPicture::~SavedPicture() {
    cairo_surface_destroy(m_surface);
}

bool SavedPicture::loaded() const {
    return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS;
}

engine::Color4B SavedPicture::at(int x, int y) const {
    // Flips the row: in a picture 960 high, y = 0 reads row 959. Colours stay premultiplied, which
    // makes no difference for opaque pixels.
    const uint32_t pixel = pixelAt(m_surface, x, cairo_image_surface_get_height(m_surface) - 1 - y);
    return engine::Color4B(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF, pixel >> 24);
}

}  // namespace testsupport
