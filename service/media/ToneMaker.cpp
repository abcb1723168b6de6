/*
 * Turns a product code into a WAV file held in a string. The hash of the code settles both the
 * length and the notes, and no state is kept between calls. wav() gives the length to samples()
 * and passes the result on to encodeWav(), which writes the header and then the samples.
 */
#include "media/ToneMaker.h"

#include <cmath>

#include "media/ImageEncoding.h"

namespace service {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNoteSeconds = 0.5;

void putLittle(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

}  // namespace

int ToneMaker::durationSeconds(const std::string& productCode) {
    return 3 + static_cast<int>(textHash(productCode) % 3);
}

std::vector<int16_t> ToneMaker::samples(const std::string& productCode, int seconds) {
    // A pentatonic scale keeps any sequence of notes pleasant.
    static const double kScale[] = {261.63, 293.66, 329.63, 392.00, 440.00, 523.25, 587.33, 659.25};
    uint32_t hash = textHash(productCode);
    std::size_t count = static_cast<std::size_t>(seconds) * kSampleRate;
    std::size_t noteLength = static_cast<std::size_t>(kNoteSeconds * kSampleRate);
    // Ten milliseconds, 80 samples, of ramp at both ends of a note hide the jump in the wave where
    // the pitch changes, which would be heard as a click.
    std::size_t fade = kSampleRate / 100;
    std::vector<int16_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t note = i / noteLength;
        std::size_t inNote = i % noteLength;
        // Three bits of the hash pick one of the eight pitches. Ten notes use bits 0 to 29, enough
        // for five seconds; an eleventh would start again at bit 0.
        double frequency = kScale[(hash >> ((note * 3) % 30)) % 8];
        double envelope = 1.0;
        if (inNote < fade) {
            envelope = static_cast<double>(inNote) / fade;
        } else if (noteLength - inNote < fade) {
            envelope = static_cast<double>(noteLength - inNote) / fade;
        }
        double value = std::sin(2 * kPi * frequency * static_cast<double>(i) / kSampleRate) * envelope * 0.3;
        out[i] = static_cast<int16_t>(value * 32767);
    }
    return out;
}

std::string ToneMaker::wav(const std::string& productCode) {
    return encodeWav(samples(productCode, durationSeconds(productCode)), kSampleRate);
}

std::string ToneMaker::encodeWav(const std::vector<int16_t>& pcm, int sampleRate) {
    uint32_t rate = static_cast<uint32_t>(sampleRate);
    uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. Three seconds give 48000 data bytes and 48036 here.
    putLittle(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    putLittle(out, 16, 4);
    putLittle(out, 1, 2);  // PCM
    putLittle(out, 1, 2);  // mono
    putLittle(out, rate, 4);
    putLittle(out, rate * 2, 4);
    putLittle(out, 2, 2);
    putLittle(out, 16, 2);
    out += "data";
    putLittle(out, dataBytes, 4);
    for (int16_t sample : pcm) {
        putLittle(out, static_cast<uint16_t>(sample), 2);
    }
    return out;
}

}  // namespace service
