#pragma once

#include <string>

namespace service {

// The stream of a music video or concert clip: an AVI file with a Motion-JPEG picture track and a PCM
// sound track, which GStreamer's playbin plays with its base and good plugins (avidemux, jpegdec).
class AviClipMaker {
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;
    static constexpr int kFramesPerSecond = 5;

    static std::string clip(const std::string& productCode);  // as long as ToneMaker::durationSeconds
};

}  // namespace service
