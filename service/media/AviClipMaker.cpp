/*
 * Builds a complete AVI file in memory, with a picture and a sound track derived from the product
 * code alone, so the same code gives the same clip. For each frame, clip() draws a JPEG, takes the
 * matching slice of samples, and appends both to the movie data and the index. The headers are
 * made after that loop, because they state the largest frame size found in it. Small helpers write
 * little-endian numbers and wrap data in nested RIFF chunks.
 */
#include "media/AviClipMaker.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "media/ImageEncoding.h"
#include "media/PixelFont.h"
#include "media/ToneMaker.h"

namespace service {

namespace {

// The two flags share a value but belong to different places: this one to the main header, the
// next to each index entry.
constexpr uint32_t kAviHasIndex = 0x10;
constexpr uint32_t kIndexKeyFrame = 0x10;

// Writes the lowest byte first whatever the host's byte order: 160 becomes a0 00 00 00.
void put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

void put16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

// A RIFF chunk: four-character code, little-endian size, data padded to an even length.
std::string chunk(const char* fourcc, const std::string& data) {
    // The explicit length of 4 lets a code hold zero bytes, as the sound track's handler does. The
    // size written next leaves out both the 8 header bytes and the padding: 5 bytes of data give
    // size 5 and 14 bytes in all.
    std::string out(fourcc, 4);
    put32(out, static_cast<uint32_t>(data.size()));
    out += data;
    if (data.size() % 2 != 0) {
        out.push_back('\0');
    }
    return out;
}

// The type code is part of the list's data, so the list's size includes its 4 bytes.
std::string list(const char* type, const std::string& data) {
    return chunk("LIST", std::string(type, 4) + data);
}

// A track runs at rate / scale units per second, and length counts those units. Pictures use 5 / 1
// with the length in frames; sound uses twice the sample rate over 2, the bytes per sample, with
// the length in samples. A sampleSize of 0 marks units of varying size, as JPEG frames are.
std::string streamHeader(const char* type, const char* handler, uint32_t scale, uint32_t rate,
                         uint32_t length, uint32_t bufferSize, uint32_t sampleSize) {
    std::string header(type, 4);
    header.append(handler, 4);
    put32(header, 0);  // flags
    put16(header, 0);  // priority
    put16(header, 0);  // language
    put32(header, 0);  // initial frames
    put32(header, scale);
    put32(header, rate);
    put32(header, 0);  // start
    put32(header, length);
    put32(header, bufferSize);
    put32(header, 0xffffffff);  // quality: default
    put32(header, sampleSize);
    // The last four values are the target rectangle: left, top, right, bottom.
    put16(header, 0);
    put16(header, 0);
    put16(header, AviClipMaker::kWidth);
    put16(header, AviClipMaker::kHeight);
    return chunk("strh", header);
}

// The ball's centre runs from x = 10 to x = 150, so with its radius of 10 it just touches both
// edges and is never cut. In a clip of 11 frames, frame 5 stands at 10 + 140 * 5 / 10 = 80. A clip
// of one frame divides by 1 instead of 0 and keeps the ball at the left.
std::string drawFrame(const std::string& productCode, int frame, int frames) {
    using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    using ContextPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
    SurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, AviClipMaker::kWidth, AviClipMaker::kHeight),
        cairo_surface_destroy);
    ContextPtr cr(cairo_create(surface.get()), cairo_destroy);
    uint32_t hash = textHash(productCode);
    cairo_set_source_rgb(cr.get(), ((hash >> 16) & 0xff) / 255.0, ((hash >> 8) & 0xff) / 255.0,
                         (hash & 0xff) / 255.0);
    cairo_paint(cr.get());
    // A ball crosses the picture once over the clip, so that the picture visibly moves.
    double x = 10 + (AviClipMaker::kWidth - 20) * static_cast<double>(frame) / std::max(1, frames - 1);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_arc(cr.get(), x, AviClipMaker::kHeight / 2.0, 10, 0, 6.2832);
    cairo_fill(cr.get());
    PixelFont::draw(cr.get(), productCode, 6, AviClipMaker::kHeight - 16, 2);
    return encodeJpeg(RgbImage::fromSurface(surface.get()), 75);
}

}  // namespace

std::string AviClipMaker::clip(const std::string& productCode) {
    int seconds = ToneMaker::durationSeconds(productCode);
    int frames = seconds * kFramesPerSecond;
    std::vector<int16_t> pcm = ToneMaker::samples(productCode, seconds);
    // Integer division: the sample rate has to be a multiple of the frame rate, or each frame
    // would drop a fraction of a sample and the sound would drift from the picture.
    const uint32_t samplesPerFrame = ToneMaker::kSampleRate / kFramesPerSecond;

    std::string movi = "movi";
    std::string index;
    uint32_t largestFrame = 0;
    for (int frame = 0; frame < frames; ++frame) {
        std::string jpeg = drawFrame(productCode, frame, frames);
        largestFrame = std::max(largestFrame, static_cast<uint32_t>(jpeg.size()));
        // Index offsets count from the "movi" code of the list.
        index += "00dc";
        put32(index, kIndexKeyFrame);
        // Taken before the chunk is appended, so it points at the chunk's header. The first offset
        // is 4, just past "movi"; after a JPEG of 1001 bytes, padded to 1002, the sound chunk
        // starts at 4 + 8 + 1002 = 1014.
        put32(index, static_cast<uint32_t>(movi.size()));
        put32(index, static_cast<uint32_t>(jpeg.size()));
        movi += chunk("00dc", jpeg);

        std::string sound;
        for (uint32_t i = 0; i < samplesPerFrame; ++i) {
            // The loop reads frames * samplesPerFrame values, so ToneMaker::samples has to return
            // at least that many for the given seconds.
            put16(sound, static_cast<uint16_t>(pcm[frame * samplesPerFrame + i]));
        }
        index += "01wb";
        put32(index, kIndexKeyFrame);
        put32(index, static_cast<uint32_t>(movi.size()));
        put32(index, static_cast<uint32_t>(sound.size()));
        movi += chunk("01wb", sound);
    }

    std::string mainHeader;
    // Microseconds per frame: 200000 at 5 frames per second.
    put32(mainHeader, 1000000 / kFramesPerSecond);
    // An upper bound on the bytes per second: every frame at the largest size, plus 2 bytes per
    // sound sample.
    put32(mainHeader, largestFrame * kFramesPerSecond + ToneMaker::kSampleRate * 2);
    put32(mainHeader, 0);
    put32(mainHeader, kAviHasIndex);
    put32(mainHeader, static_cast<uint32_t>(frames));
    put32(mainHeader, 0);
    put32(mainHeader, 2);  // streams
    put32(mainHeader, largestFrame);
    put32(mainHeader, kWidth);
    put32(mainHeader, kHeight);
    for (int i = 0; i < 4; ++i) {
        put32(mainHeader, 0);
    }

    std::string bitmapInfo;
    // The size of this structure itself, which the fields below have to add up to.
    put32(bitmapInfo, 40);
    put32(bitmapInfo, kWidth);
    put32(bitmapInfo, kHeight);
    put16(bitmapInfo, 1);
    put16(bitmapInfo, 24);
    bitmapInfo += "MJPG";
    put32(bitmapInfo, kWidth * kHeight * 3);
    for (int i = 0; i < 4; ++i) {
        put32(bitmapInfo, 0);
    }

    std::string waveFormat;
    put16(waveFormat, 1);  // PCM
    put16(waveFormat, 1);  // mono
    put32(waveFormat, ToneMaker::kSampleRate);
    put32(waveFormat, ToneMaker::kSampleRate * 2);
    // Bytes per sample over all channels; it has to agree with the 16 bits and one channel given
    // here and with the sampleSize in the stream header.
    put16(waveFormat, 2);
    put16(waveFormat, 16);

    std::string videoList = list("strl", streamHeader("vids", "MJPG", 1, kFramesPerSecond,
                                                      static_cast<uint32_t>(frames), largestFrame, 0) +
                                             chunk("strf", bitmapInfo));
    std::string audioList =
        list("strl", streamHeader("auds", "\0\0\0\0", 2, ToneMaker::kSampleRate * 2,
                                  static_cast<uint32_t>(pcm.size()), samplesPerFrame * 2, 2) +
                         chunk("strf", waveFormat));
    // The picture list comes first because the chunk names "00dc" and "01wb" refer to tracks 0 and
    // 1 by this order. The movie data already begins with its type code, so it goes through
    // chunk() and not list(), which would add another and shift the index offsets.
    std::string body = "AVI " + list("hdrl", chunk("avih", mainHeader) + videoList + audioList) +
                       chunk("LIST", movi) + chunk("idx1", index);
    return chunk("RIFF", body);
}

}  // namespace service
