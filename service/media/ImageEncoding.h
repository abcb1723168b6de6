#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace service {

// Pixels of a drawn picture, three bytes (red, green, blue) per pixel, rows top to bottom.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    static RgbImage fromSurface(cairo_surface_t* surface);  // an ARGB32 image surface
};

// Encoders of the three picture formats the client accepts.
std::string encodePng(cairo_surface_t* surface);
std::string encodeJpeg(const RgbImage& image, int quality);
std::string encodeGif(const RgbImage& image);  // 216-colour cube palette, LZW-compressed

// 32-bit FNV-1a of a text: the one source of the colours, tones and lengths drawn from a code.
uint32_t textHash(const std::string& text);

}  // namespace service
