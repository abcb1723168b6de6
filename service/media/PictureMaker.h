#pragma once

#include <optional>
#include <string>

namespace service {

struct Picture {
    std::string bytes;
    std::string contentType;
};

// Draws the picture a picture address names. The file name carries what to draw:
// "<code>_<width>x<height>.<png|jpg|gif>", for instance "A0020001_180x180.png"; the kind ("album",
// "singer", "event", "video") chooses the motif and the code its colours and caption.
class PictureMaker {
public:
    static constexpr int kMinSide = 16;
    static constexpr int kMaxSide = 1024;

    static std::optional<Picture> draw(const std::string& kind, const std::string& fileName);
};

}  // namespace service
