// Writes one PNG showing every picture given on the command line, in order, on the application's
// background colour, each in a cell with its file name and pixel size below it. Pictures larger
// than a cell are scaled down to fit (the size printed is always the picture's own).
//
// Usage: cantora_contact_sheet OUTPUT.png PICTURE.png...

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 8;
constexpr int kCellWidth = 200;
constexpr int kPictureBox = 168;  // the largest picture shown unscaled
constexpr int kCaptionHeight = 48;
constexpr int kCellHeight = kPictureBox + 16 + kCaptionHeight;
constexpr int kMargin = 16;

struct Colour {
    double red, green, blue;
};
constexpr Colour kBackground{0x12 / 255.0, 0x16 / 255.0, 0x1F / 255.0};
constexpr Colour kCellOutline{0x2F / 255.0, 0x3A / 255.0, 0x4E / 255.0};
constexpr Colour kName{0xF2 / 255.0, 0xF4 / 255.0, 0xF8 / 255.0};
constexpr Colour kSize{0xA7 / 255.0, 0xB0 / 255.0, 0xC0 / 255.0};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

void setColour(cairo_t* cairo, const Colour& colour) {
    cairo_set_source_rgb(cairo, colour.red, colour.green, colour.blue);
}

// One line of text centred on `centreX` with its top at `top`.
void drawCaption(cairo_t* cairo, const std::string& text, double centreX, double top, const char* font,
                 const Colour& colour) {
    PangoLayout* layout = pango_cairo_create_layout(cairo);
    PangoFontDescription* description = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_width(layout, (kCellWidth - 8) * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text.c_str(), -1);
    setColour(cairo, colour);
    cairo_move_to(cairo, centreX - (kCellWidth - 8) / 2.0, top);
    pango_cairo_show_layout(cairo, layout);
    g_object_unref(layout);
}

void drawCell(cairo_t* cairo, cairo_surface_t* picture, const std::string& name, int column, int row) {
    double left = kMargin + column * kCellWidth;
    double top = kMargin + row * kCellHeight;
    int width = cairo_image_surface_get_width(picture);
    int height = cairo_image_surface_get_height(picture);

    // The picture box's outline shows where transparent pictures end.
    setColour(cairo, kCellOutline);
    cairo_set_line_width(cairo, 1);
    cairo_rectangle(cairo, left + (kCellWidth - kPictureBox) / 2.0 + 0.5, top + 0.5, kPictureBox - 1,
                    kPictureBox - 1);
    cairo_stroke(cairo);

    double scale =
        std::min({1.0, static_cast<double>(kPictureBox) / width, static_cast<double>(kPictureBox) / height});
    // Unscaled pictures land on whole pixels, so what the sheet shows is what the screens get.
    double x = std::floor(left + (kCellWidth - width * scale) / 2);
    double y = std::floor(top + (kPictureBox - height * scale) / 2);
    cairo_save(cairo);
    cairo_translate(cairo, x, y);
    cairo_scale(cairo, scale, scale);
    cairo_set_source_surface(cairo, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), scale < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_paint(cairo);
    cairo_restore(cairo);

    double centreX = left + kCellWidth / 2.0;
    drawCaption(cairo, name, centreX, top + kPictureBox + 8, "Sans 11", kName);
    std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (scale < 1) {
        size += " (shown smaller)";
    }
    drawCaption(cairo, size, centreX, top + kPictureBox + 30, "Sans 9", kSize);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.png PICTURE.png...\n", argv[0]);
        return 2;
    }
    std::vector<Surface> pictures;
    std::vector<std::string> names;
    for (int index = 2; index < argc; ++index) {
        Surface picture(cairo_image_surface_create_from_png(argv[index]));
        if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[index]);
            return 1;
        }
        pictures.push_back(std::move(picture));
        names.push_back(std::filesystem::path(argv[index]).filename().string());
    }

    int rows = (static_cast<int>(pictures.size()) + kColumns - 1) / kColumns;
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2 * kMargin + kColumns * kCellWidth,
                                             2 * kMargin + rows * kCellHeight));
    cairo_t* cairo = cairo_create(sheet.get());
    setColour(cairo, kBackground);
    cairo_paint(cairo);
    for (size_t index = 0; index < pictures.size(); ++index) {
        int position = static_cast<int>(index);
        drawCell(cairo, pictures[index].get(), names[index], position % kColumns, position / kColumns);
    }
    cairo_destroy(cairo);
    if (cairo_surface_write_to_png(sheet.get(), argv[1]) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
