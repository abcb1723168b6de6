/*
 * Draws a picture from nothing but its kind and file name, so the same request gives the same
 * image. draw() checks the name, picks a motif function by kind, then layers a gradient, the motif
 * and a caption on a cairo surface and encodes it in the format the extension names. All colours
 * come from the hash of the code in the name. A malformed name, an unknown kind or a size out of
 * bounds gives no picture.
 */
#include "media/PictureMaker.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <regex>

#include "media/ImageEncoding.h"
#include "media/PixelFont.h"

namespace service {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Colour {
    double red, green, blue;
};

// Takes red, green and blue from the low 24 bits of the hash. A brightness of at most 1 keeps the
// channels in cairo's range of 0 to 1: 0xff8000 at 0.5 gives about (0.5, 0.25, 0).
Colour colourOf(uint32_t hash, double brightness) {
    return Colour{((hash >> 16) & 0xff) / 255.0 * brightness, ((hash >> 8) & 0xff) / 255.0 * brightness,
                  (hash & 0xff) / 255.0 * brightness};
}

void setColour(cairo_t* cr, const Colour& colour) {
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

void drawAlbum(cairo_t* cr, double w, double h, uint32_t hash) {
    double radius = std::min(w, h) * 0.42;
    // Each motif multiplies the hash by its own odd factor, wrapping at 32 bits, so that its
    // colour differs from the background made from the plain hash.
    setColour(cr, colourOf(hash * 31u, 0.9));
    cairo_arc(cr, w / 2, h / 2, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_arc(cr, w / 2, h / 2, radius * 0.18, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_set_line_width(cr, std::max(1.0, radius * 0.04));
    // Cairo's y axis points down, so this arc runs clockwise from the upper right to the lower
    // right, as a shine on the disc. At 150x150 the disc's radius is 63 and the arc's 44.1.
    cairo_arc(cr, w / 2, h / 2, radius * 0.7, -kPi / 3, kPi / 6);
    cairo_stroke(cr);
}

void drawSinger(cairo_t* cr, double w, double h, uint32_t hash) {
    setColour(cr, colourOf(hash * 17u, 0.8));
    cairo_arc(cr, w / 2, h * 0.38, std::min(w, h) * 0.2, 0, 2 * kPi);
    cairo_fill(cr);
    // The fill above cleared the path, so the shoulders start a new one. In a square picture their
    // curve peaks at about 0.66 of the height, just below the head, which ends at 0.58.
    cairo_move_to(cr, w * 0.15, h);
    cairo_curve_to(cr, w * 0.2, h * 0.55, w * 0.8, h * 0.55, w * 0.85, h);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void drawEvent(cairo_t* cr, double w, double h, uint32_t hash) {
    setColour(cr, colourOf(hash * 13u, 1.0));
    double band = std::max(4.0, w / 8);
    // Each stripe leans right by the full height, so the first has to start at -h to cover the
    // upper left corner. At 160x80 the band is 20 and x runs from -80 to 120 in steps of 40, which
    // makes six stripes in one path.
    for (double x = -h; x < w; x += band * 2) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + band, h);
        cairo_line_to(cr, x + band + h, 0);
        cairo_line_to(cr, x + h, 0);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
}

void drawVideo(cairo_t* cr, double w, double h, uint32_t hash) {
    setColour(cr, colourOf(hash * 7u, 0.5));
    cairo_rectangle(cr, 0, 0, w, h * 0.12);
    cairo_rectangle(cr, 0, h * 0.88, w, h * 0.12);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    double size = std::min(w, h) * 0.22;
    // A triangle pointing right, centred in the picture: at 100x100 its corners are (39, 39), (61,
    // 50) and (39, 61).
    cairo_move_to(cr, w / 2 - size / 2, h / 2 - size / 2);
    cairo_line_to(cr, w / 2 + size / 2, h / 2);
    cairo_line_to(cr, w / 2 - size / 2, h / 2 + size / 2);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void drawCaption(cairo_t* cr, double w, double h, const std::string& caption) {
    // The largest whole dot size that leaves two dots free on either side: a text 40 dots wide in
    // a picture of 150 gives floor(150 / 44) = 3. The lower limit of 1 means a long text in a
    // narrow picture can be wider than the picture; it stays centred and is cut at both edges.
    double dot = std::max(1.0, std::floor(w / (PixelFont::width(caption, 1) + 4)));
    double band = dot * (PixelFont::kRows + 4);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_rectangle(cr, 0, h - band, w, band);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    PixelFont::draw(cr, caption, (w - PixelFont::width(caption, dot)) / 2, h - band + dot * 2, dot);
}

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

}  // namespace

std::optional<Picture> PictureMaker::draw(const std::string& kind, const std::string& fileName) {
    // The whole name has to match: "E12a_300x200.png" gives the code E12a, the sides 300 and 200,
    // and png. Limiting the sides to four digits keeps atoi within range. The expression is
    // compiled once, on first use.
    static const std::regex kFileName("([A-Za-z0-9]{1,24})_([0-9]{1,4})x([0-9]{1,4})\\.(png|jpg|gif)");
    std::smatch parts;
    if (!std::regex_match(fileName, parts, kFileName)) {
        return std::nullopt;
    }
    void (*motif)(cairo_t*, double, double, uint32_t) = nullptr;
    if (kind == "album") {
        motif = drawAlbum;
    } else if (kind == "singer") {
        motif = drawSinger;
    } else if (kind == "event") {
        motif = drawEvent;
    } else if (kind == "video") {
        motif = drawVideo;
    } else {
        return std::nullopt;
    }
    int width = std::atoi(parts[2].str().c_str());
    int height = std::atoi(parts[3].str().c_str());
    // Checked before the surface is created, so the size of the allocation is bounded whatever the
    // name asks for.
    if (width < kMinSide || width > kMaxSide || height < kMinSide || height > kMaxSide) {
        return std::nullopt;
    }
    std::string code = parts[1].str();
    uint32_t hash = textHash(code);

    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), cairo_surface_destroy);
    ContextPtr cr(cairo_create(surface.get()), cairo_destroy);
    cairo_pattern_t* background = cairo_pattern_create_linear(0, 0, width, height);
    Colour light = colourOf(hash, 1.0);
    Colour dark = colourOf(hash, 0.45);
    cairo_pattern_add_color_stop_rgb(background, 0, light.red, light.green, light.blue);
    cairo_pattern_add_color_stop_rgb(background, 1, dark.red, dark.green, dark.blue);
    // The context takes its own reference to the pattern, so this function still has to drop the
    // one it created.
    cairo_set_source(cr.get(), background);
    cairo_paint(cr.get());
    cairo_pattern_destroy(background);
    // The motif goes over the background and the caption over the motif, so the code stays
    // readable.
    motif(cr.get(), width, height, hash);
    drawCaption(cr.get(), width, height, code);

    const std::string format = parts[4].str();
    if (format == "png") {
        return Picture{encodePng(surface.get()), "image/png"};
    }
    RgbImage image = RgbImage::fromSurface(surface.get());
    if (format == "jpg") {
        return Picture{encodeJpeg(image, 85), "image/jpeg"};
    }
    // The expression admits only three extensions, so what is left here is gif.
    return Picture{encodeGif(image), "image/gif"};
}

}  // namespace service
