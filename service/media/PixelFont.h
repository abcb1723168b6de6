#pragma once

#include <string>

typedef struct _cairo cairo_t;

namespace service {

// A 5 x 7 dot font for the captions of the drawn pictures: digits and letters (shown in capitals).
// Drawing with it needs no installed font, so a picture looks the same on every machine.
class PixelFont {
public:
    static constexpr int kColumns = 5;
    static constexpr int kRows = 7;

    static double width(const std::string& text, double dot);  // with one dot of space between characters
    static void draw(cairo_t* cr, const std::string& text, double x, double y,
                     double dot);  // top left at (x, y)
};

}  // namespace service
