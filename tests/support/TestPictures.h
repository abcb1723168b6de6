#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/Color.h"

// Pictures for tests and benchmarks, drawn with Cairo and encoded as PNG.
namespace testsupport {

// The PNG encoding of a Cairo image surface.
std::string pngBytes(cairo_surface_t* surface);

// A width x height PNG painted all over in one opaque colour (channels from 0 to 1).
std::string solidPngBytes(int width, int height, double red, double green, double blue);
void writeSolidPng(const std::filesystem::path& path, int width, int height, double red, double green,
                   double blue);

// A picture drawn pixel by pixel: paint(x, y) gives the colour of the pixel in row y from the top.
// The caller owns the surface.
cairo_surface_t* paintedSurface(int width, int height, const std::function<engine::Color4B(int, int)>& paint);
std::string paintedPngBytes(int width, int height, const std::function<engine::Color4B(int, int)>& paint);

// The pixel in column x of row y (counted from the top) of an image surface, as Cairo keeps it:
// one word of alpha (undefined in RGB24), red, green and blue, from the top byte down.
uint32_t pixelAt(cairo_surface_t* surface, int x, int y);

// A PNG file read back, so that a test looks at what a screenshot shows.
class SavedPicture {
public:
    explicit SavedPicture(const std::filesystem::path& path);
    ~SavedPicture();
    SavedPicture(const SavedPicture&) = delete;
    SavedPicture& operator=(const SavedPicture&) = delete;

    bool loaded() const;
    // The colour at point (x, y) of the picture, y counted up from the bottom row as the
    // engine counts it.
    engine::Color4B at(int x, int y) const;

private:
    cairo_surface_t* m_surface;
};

}  // namespace testsupport
