#pragma once

#include <string>

namespace desktop {

// Turns a downloaded GIF picture into a PNG in place: the first frame, composed on the
// picture's canvas with its transparency, replaces the file (written beside it, then renamed
// over it). Only a GIF inside the writable directory is touched, since the path is built from
// what the service sent.
class GifToPng {
public:
    static bool convertInPlace(const std::string& path);
};

}  // namespace desktop
