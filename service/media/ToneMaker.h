#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace service {

// The audio of a song stream: a short melody of sine tones chosen by the product code, as mono 16-bit
// PCM at a low sample rate so that a stream stays small.
class ToneMaker {
public:
    static constexpr int kSampleRate = 8000;

    static int durationSeconds(const std::string& productCode);  // 3 to 5 seconds
    static std::vector<int16_t> samples(const std::string& productCode, int seconds);
    static std::string wav(const std::string& productCode);  // a whole RIFF/WAVE file
    // A RIFF/WAVE file of mono 16-bit PCM samples.
    static std::string encodeWav(const std::vector<int16_t>& pcm, int sampleRate);
};

}  // namespace service
