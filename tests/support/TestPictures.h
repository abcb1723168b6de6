#pragma once

#include <cairo.h>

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

}  // namespace testsupport
