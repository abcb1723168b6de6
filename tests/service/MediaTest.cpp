/*
 * Draws pictures, tones and clips with the media makers and reads them back with cairo, libjpeg,
 * giflib or plain byte offsets, so that the encoders are judged by other code than their own. The
 * three decoders share one signature and return a Decoded, which lets a table of cases pick its
 * decoder by pointer. A failed decode is not reported as such: the size stays 0 x 0 and the size
 * checks that follow fail. The WAV and AVI tests walk the container headers through little32, and
 * the AVI test also passes each picture chunk to decodeJpeg.
 */
#include <cairo.h>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "media/AviClipMaker.h"
#include "media/ImageEncoding.h"
#include "media/PictureMaker.h"
#include "media/ToneMaker.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace service {
namespace {

// The zero size doubles as the mark of a failed decode, so callers must check width and height
// before they index rgb.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // filled for PNG and GIF
};

// Holds a reference, so the string must outlive the reader. Both decoders that use it keep the
// reader on their own stack and pass its address through the library's untyped user pointer.
struct ByteReader {
    const std::string& bytes;
    std::size_t position = 0;
};

// Cairo wants exactly the length it asks for, so a request running past the end is an error rather
// than a short read, and the position stays where it was.
cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    ByteReader* reader = static_cast<ByteReader*>(closure);
    if (reader->position + length > reader->bytes.size()) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, reader->bytes.data() + reader->position, length);
    reader->position += length;
    return CAIRO_STATUS_SUCCESS;
}

// On failure cairo returns a surface in an error state instead of null, which is why the status is
// tested and the surface is destroyed on both paths.
Decoded decodePng(const std::string& bytes) {
    ByteReader reader{bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readPng, &reader);
    Decoded decoded;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        RgbImage image = RgbImage::fromSurface(surface);
        decoded = Decoded{image.width, image.height, image.pixels};
    }
    cairo_surface_destroy(surface);
    return decoded;
}

// Stops after the header, which is enough for the size. No scanline is decompressed, so rgb stays
// empty.
Decoded decodeJpeg(const std::string& bytes) {
    jpeg_decompress_struct decompressor;
    jpeg_error_mgr errors;
    // The error manager must be in place before the decompressor is created, because creation
    // already reports through it.
    decompressor.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decompressor);
    // libjpeg reads straight from this buffer without copying it, so bytes has to stay alive until
    // the decompressor is destroyed.
    jpeg_mem_src(&decompressor, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    Decoded decoded;
    if (jpeg_read_header(&decompressor, TRUE) == JPEG_HEADER_OK) {
        decoded.width = static_cast<int>(decompressor.image_width);
        decoded.height = static_cast<int>(decompressor.image_height);
    }
    jpeg_destroy_decompress(&decompressor);
    return decoded;
}

// Unlike the PNG reader this one may return less than was asked: with 10 bytes left and 255 wanted
// it copies 10 and returns 10, and at the end it returns 0.
int readGif(GifFileType* file, GifByteType* data, int length) {
    ByteReader* reader = static_cast<ByteReader*>(file->UserData);
    int available = static_cast<int>(std::min<std::size_t>(length, reader->bytes.size() - reader->position));
    std::memcpy(data, reader->bytes.data() + reader->position, static_cast<std::size_t>(available));
    reader->position += static_cast<std::size_t>(available);
    return available;
}

// Accepts a GIF of exactly one image. With none or several, the result keeps its zero size.
Decoded decodeGif(const std::string& bytes) {
    ByteReader reader{bytes};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, readGif, &error);
    Decoded decoded;
    // The order matters: the handle is tested before it is used, and ImageCount is complete only
    // once the whole file has been read in.
    if (file != nullptr && DGifSlurp(file) == GIF_OK && file->ImageCount == 1) {
        decoded.width = file->SWidth;
        decoded.height = file->SHeight;
        const SavedImage& image = file->SavedImages[0];
        // Raster bytes are palette indexes, turned here into three channels per pixel. The count
        // comes from the screen size, so the single image is taken to cover the whole screen.
        for (int i = 0; i < decoded.width * decoded.height; ++i) {
            const GifColorType& colour = file->SColorMap->Colors[image.RasterBits[i]];
            decoded.rgb.insert(decoded.rgb.end(), {colour.Red, colour.Green, colour.Blue});
        }
    }
    // Closing frees the colour map and the saved images too, so it must follow the copying loop.
    DGifCloseFile(file, &error);
    return decoded;
}

TEST(PictureMakerTest, EveryKindAndFormatDecodesAtTheSizeItsNameAsksFor) {
    struct PictureCase {
        const char* kind;
        const char* file;
        const char* type;
        Decoded (*decode)(const std::string&);
        int width;
        int height;
    };
    const PictureCase cases[] = {
        {"album", "A0020001_212x212.png", "image/png", decodePng, 212, 212},
        {"album", "A0020025_180x180.gif", "image/gif", decodeGif, 180, 180},
        {"singer", "S010001_150x150.jpg", "image/jpeg", decodeJpeg, 150, 150},
        {"event", "E3banner2_158x158.gif", "image/gif", decodeGif, 158, 158},
        {"event", "E3inside_600x300.png", "image/png", decodePng, 600, 300},
        {"video", "V000001_212x212.jpg", "image/jpeg", decodeJpeg, 212, 212},
    };
    for (const PictureCase& c : cases) {
        std::optional<Picture> picture = PictureMaker::draw(c.kind, c.file);
        // An assertion rather than an expectation, because the picture is dereferenced right
        // below.
        ASSERT_TRUE(picture) << c.file;
        EXPECT_EQ(c.type, picture->contentType) << c.file;
        Decoded decoded = c.decode(picture->bytes);
        EXPECT_EQ(c.width, decoded.width) << c.file;
        EXPECT_EQ(c.height, decoded.height) << c.file;
        // Drawing a second time and comparing bytes catches anything that varies between calls,
        // such as a random seed or a time stamp in the file.
        EXPECT_EQ(picture->bytes, PictureMaker::draw(c.kind, c.file)->bytes)
            << "the same name draws the same picture";
    }
    EXPECT_NE(PictureMaker::draw("album", "A0020001_212x212.png")->bytes,
              PictureMaker::draw("album", "A0020002_212x212.png")->bytes);
}

// Each pair departs from the accepted form in its own way: a side too small or too large, another
// format, a path step, a trailing extension, an unknown kind, a hyphen in the code, or no name at
// all.
TEST(PictureMakerTest, NamesOutsideThePatternDrawNothing) {
    const std::pair<const char*, const char*> refused[] = {
        {"album", "A1_15x15.png"},       {"album", "A1_1025x100.png"},
        {"album", "A1_100x100.bmp"},     {"album", "../A1_100x100.png"},
        {"album", "A1_100x100.png.exe"}, {"font", "A1_100x100.png"},
        {"album", "A-1_100x100.png"},    {"album", ""}};
    for (const auto& name : refused) {
        EXPECT_FALSE(PictureMaker::draw(name.first, name.second)) << name.first << "/" << name.second;
    }
}

TEST(GifEncodingTest, ALargePictureSurvivesTheCodeTableResetsPixelForPixel) {
    // 512 x 512 varied pixels need several full LZW tables, so the clear codes are exercised.
    RgbImage image;
    image.width = 512;
    image.height = 512;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Red and green are ramps that wrap at 256, so x = 300 gives 44. Blue alternates in
            // bands 32 pixels wide between hash noise and a flat 255, mixing runs that compress
            // badly with runs that compress better.
            uint32_t noise = textHash(std::to_string(x * 7 + y * 13));
            image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                                     static_cast<uint8_t>(x % 64 < 32 ? noise : 255)});
        }
    }
    Decoded decoded = decodeGif(encodeGif(image));
    // The sizes are asserted first because the loop below indexes decoded.rgb by the length of the
    // source pixels.
    ASSERT_EQ(512, decoded.width);
    ASSERT_EQ(512, decoded.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        // The palette is a 6 x 6 x 6 cube: each channel lands on a multiple of 51 at most 51 away.
        ASSERT_LE(std::abs(static_cast<int>(decoded.rgb[i]) - static_cast<int>(image.pixels[i])), 51)
            << "pixel " << i / 3;
        ASSERT_EQ(0, decoded.rgb[i] % 51);
    }
}

// Reads four bytes, lowest first, and needs at + 3 to lie inside the string. Going through uint8_t
// stops a negative char from spreading its sign over the upper bits. The bytes 10 27 00 00 in hex
// give 0x2710, which is 10000.
uint32_t little32(const std::string& bytes, std::size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

TEST(ToneMakerTest, AStreamIsAFewSecondsOfMonoSixteenBitPcm) {
    for (const char* code : {"P00300001", "P00300002", "P00300003", "P00300004"}) {
        std::string wav = ToneMaker::wav(code);
        int seconds = ToneMaker::durationSeconds(code);
        EXPECT_GE(seconds, 3);
        EXPECT_LE(seconds, 5);
        ASSERT_EQ("RIFF", wav.substr(0, 4));
        // A RIFF size leaves out the tag and the size field itself, hence the 8.
        EXPECT_EQ(wav.size() - 8, little32(wav, 4));
        EXPECT_EQ("WAVEfmt ", wav.substr(8, 8));
        // Two 16-bit fields share this word: the format tag in the low half and the channel count
        // in the high half.
        EXPECT_EQ(1u, little32(wav, 20) & 0xffff) << "PCM";
        EXPECT_EQ(1u, little32(wav, 20) >> 16) << "mono";
        EXPECT_EQ(static_cast<uint32_t>(ToneMaker::kSampleRate), little32(wav, 24));
        EXPECT_EQ("data", wav.substr(36, 4));
        // One channel of two-byte samples makes seconds x rate x 2 bytes of data, and the header
        // in front of it takes 44.
        EXPECT_EQ(static_cast<uint32_t>(seconds * ToneMaker::kSampleRate * 2), little32(wav, 40));
        EXPECT_EQ(44 + seconds * ToneMaker::kSampleRate * 2, static_cast<int>(wav.size()));
        std::vector<int16_t> samples = ToneMaker::samples(code, seconds);
        // Starting from 0 means that just the positive peaks are measured.
        int16_t loudest = 0;
        for (int16_t sample : samples) {
            loudest = std::max<int16_t>(loudest, sample);
        }
        EXPECT_GT(loudest, 5000) << "the stream is not silent";
    }
}

TEST(AviClipMakerTest, AClipHoldsOneJpegFrameAndOneSoundChunkPerFrameAndIndexesThem) {
    const std::string code = "V000001";
    std::string avi = AviClipMaker::clip(code);
    int frames = ToneMaker::durationSeconds(code) * AviClipMaker::kFramesPerSecond;
    ASSERT_EQ("RIFF", avi.substr(0, 4));
    EXPECT_EQ(avi.size() - 8, little32(avi, 4));
    ASSERT_EQ("AVI LIST", avi.substr(8, 8));
    ASSERT_EQ("hdrlavih", avi.substr(20, 8));
    // The main header's fields begin at 32: microseconds per frame first, the frame total 16 bytes
    // on and the stream count 24 bytes on.
    EXPECT_EQ(1000000u / AviClipMaker::kFramesPerSecond, little32(avi, 32));
    EXPECT_EQ(static_cast<uint32_t>(frames), little32(avi, 32 + 16));
    EXPECT_EQ(2u, little32(avi, 32 + 24)) << "two streams";

    std::size_t movi = avi.find("movi");
    std::size_t index = avi.find("idx1");
    ASSERT_NE(std::string::npos, movi);
    ASSERT_NE(std::string::npos, index);
    // An index entry is 16 bytes: id, flags, offset and size. A clip of 30 frames has 60 entries,
    // one picture and one sound for each frame, in 960 bytes.
    uint32_t entries = little32(avi, index + 4) / 16;
    ASSERT_EQ(static_cast<uint32_t>(frames * 2), entries);
    for (uint32_t i = 0; i < entries; ++i) {
        std::size_t entry = index + 8 + i * 16;
        std::string id = avi.substr(entry, 4);
        // Offsets count from the movi tag itself, not from the start of the file.
        std::size_t chunk = movi + little32(avi, entry + 8);
        EXPECT_EQ(id, avi.substr(chunk, 4)) << "entry " << i;
        EXPECT_EQ(little32(avi, entry + 12), little32(avi, chunk + 4)) << "entry " << i;
        if (id == "00dc") {
            // The chunk's id and size take 8 bytes, so its data starts after them, here with the
            // JPEG start marker.
            EXPECT_EQ("\xff\xd8", avi.substr(chunk + 8, 2)) << "a JPEG picture";
            EXPECT_EQ(AviClipMaker::kWidth,
                      decodeJpeg(avi.substr(chunk + 8, little32(avi, chunk + 4))).width);
        } else {
            EXPECT_EQ("01wb", id);
            // The sound of one frame: at 8000 samples a second and 10 frames, for example, it
            // would be 1600 bytes.
            EXPECT_EQ(static_cast<uint32_t>(ToneMaker::kSampleRate * 2 / AviClipMaker::kFramesPerSecond),
                      little32(avi, chunk + 4));
        }
    }
}

}  // namespace
}  // namespace service
