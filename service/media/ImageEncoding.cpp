/*
 * Converts drawn cairo surfaces into PNG, JPEG or GIF bytes held in a string. PNG is written
 * straight from the surface, while JPEG and GIF take the packed RGB copy made by
 * RgbImage::fromSurface. The GIF path maps each pixel to a fixed colour cube and compresses the
 * indices with LZW, handing its codes to GifCodeWriter for packing. The text hash used for colours
 * also lives here.
 */
#include "media/ImageEncoding.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace service {

namespace {

// Cairo may call this several times for one picture, so each piece is appended; the closure is the
// string given by encodePng.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Packs variable-width codes least significant bit first into GIF data sub-blocks.
class GifCodeWriter {
public:
    // Keeps a reference to the output: the string has to outlive the writer, and nothing else may
    // append to it until finish() has run.
    explicit GifCodeWriter(std::string& out) : m_out(out) {}

    void write(uint32_t code, int width) {
        // At most 7 bits wait here between calls, so a 12-bit code makes 19 and fits in 32.
        // Writing 256 and then 5, both 9 bits wide, gives byte 00 with a 1 left over, then 5 << 1
        // | 1 = 0b with 2 bits left over.
        m_bits |= code << m_bitCount;
        m_bitCount += width;
        while (m_bitCount >= 8) {
            pushByte(static_cast<uint8_t>(m_bits & 0xff));
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }

    // Has to be the last call: it pads the remaining bits with zeros to a full byte, writes the
    // partly filled block and ends the data.
    void finish() {
        if (m_bitCount > 0) {
            pushByte(static_cast<uint8_t>(m_bits & 0xff));
        }
        flushBlock();
        m_out.push_back('\0');  // block terminator
    }

private:
    void pushByte(uint8_t byte) {
        m_block.push_back(static_cast<char>(byte));
        // A block's length is stored in one byte, so 255 is the most it can hold.
        if (m_block.size() == 255) {
            flushBlock();
        }
    }

    void flushBlock() {
        // An empty block would be written as length 0, which a decoder reads as the end of the
        // data.
        if (!m_block.empty()) {
            m_out.push_back(static_cast<char>(m_block.size()));
            m_out += m_block;
            m_block.clear();
        }
    }

    std::string& m_out;
    std::string m_block;
    uint32_t m_bits = 0;
    int m_bitCount = 0;
};

void putLittle16(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

// Scales each channel to 0..5 and reads the three as a base-6 number from 0 to 215. (255, 128, 0)
// gives 5 * 36 + 3 * 6 + 0 = 198, which the palette in encodeGif shows as (255, 153, 0).
uint8_t cubeIndex(const uint8_t* rgb) {
    return static_cast<uint8_t>((rgb[0] * 6 / 256) * 36 + (rgb[1] * 6 / 256) * 6 + rgb[2] * 6 / 256);
}

}  // namespace

RgbImage RgbImage::fromSurface(cairo_surface_t* surface) {
    // Cairo asks for a flush before the pixels are read directly, so that pending drawing has
    // reached them.
    cairo_surface_flush(surface);
    RgbImage image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    for (int y = 0; y < image.height; ++y) {
        // Rows are found by the stride, which may exceed width * 4. Each pixel is a native 32-bit
        // value with red in bits 16 to 23; the top byte is ignored, so RGB24 surfaces work as well
        // as ARGB32.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < image.width; ++x) {
            uint8_t* pixel = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 3];
            pixel[0] = static_cast<uint8_t>(row[x] >> 16);
            pixel[1] = static_cast<uint8_t>(row[x] >> 8);
            pixel[2] = static_cast<uint8_t>(row[x]);
        }
    }
    return image;
}

std::string encodePng(cairo_surface_t* surface) {
    std::string png;
    if (cairo_surface_write_to_png_stream(surface, appendToString, &png) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot encode a PNG picture");
    }
    return png;
}

std::string encodeJpeg(const RgbImage& image, int quality) {
    jpeg_compress_struct compressor;
    jpeg_error_mgr errors;
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer and may replace it as it grows. It belongs to this
    // function, which releases it with free() after copying the result.
    jpeg_mem_dest(&compressor, &buffer, &size);
    compressor.image_width = static_cast<JDIMENSION>(image.width);
    compressor.image_height = static_cast<JDIMENSION>(image.height);
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set before; they also reset the
    // quality tables, so the quality is set after.
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, quality, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    // The library advances next_scanline with each row written, which is what ends the loop.
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&image.pixels[compressor.next_scanline * image.width * 3u]);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    std::string jpeg(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&compressor);
    std::free(buffer);
    return jpeg;
}

// Needs at least one pixel, as the first one starts the prefix before the loop.
std::string encodeGif(const RgbImage& image) {
    std::string gif = "GIF89a";
    putLittle16(gif, image.width);
    putLittle16(gif, image.height);
    gif.push_back(static_cast<char>(0xf7));  // global colour table of 256 entries
    gif.push_back('\0');
    gif.push_back('\0');
    for (int i = 0; i < 256; ++i) {
        // The cube fills 216 of the 256 entries; the rest repeat entry 0 and are never used by
        // cubeIndex. The step of 51 spreads 0..5 over 0..255.
        int index = i < 216 ? i : 0;
        gif.push_back(static_cast<char>((index / 36) * 51));
        gif.push_back(static_cast<char>((index / 6 % 6) * 51));
        gif.push_back(static_cast<char>((index % 6) * 51));
    }
    gif.push_back(',');
    putLittle16(gif, 0);
    putLittle16(gif, 0);
    putLittle16(gif, image.width);
    putLittle16(gif, image.height);
    gif.push_back('\0');

    constexpr int kMinCodeSize = 8;
    constexpr uint32_t kClear = 1u << kMinCodeSize;
    constexpr uint32_t kEnd = kClear + 1;
    gif.push_back(static_cast<char>(kMinCodeSize));
    GifCodeWriter writer(gif);
    // The key is unambiguous because an index fits in 8 bits and a code in 12.
    std::unordered_map<uint32_t, uint32_t> table;  // (prefix code << 8 | next index) -> code
    int width = kMinCodeSize + 1;
    uint32_t lastCode = kEnd;
    writer.write(kClear, width);

    std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    uint32_t prefix = cubeIndex(&image.pixels[0]);
    for (std::size_t i = 1; i < count; ++i) {
        uint32_t next = cubeIndex(&image.pixels[i * 3]);
        auto found = table.find(prefix << 8 | next);
        if (found != table.end()) {
            // The run so far is already known, so it is extended and nothing is written until a
            // pixel breaks it.
            prefix = found->second;
            continue;
        }
        writer.write(prefix, width);
        table[prefix << 8 | next] = ++lastCode;
        // New entries start at 258. When entry 512 is added, the following codes need 10 bits; the
        // decoder widens at the same point, so changing this test would garble the rest of the
        // picture.
        if (lastCode >= (1u << width)) {
            ++width;
        }
        // Codes may not exceed 12 bits. The clear code goes out at the old width, and only then do
        // both sides start again with 9 bits and an empty table.
        if (lastCode == 4095) {
            writer.write(kClear, width);
            table.clear();
            width = kMinCodeSize + 1;
            lastCode = kEnd;
        }
        prefix = next;
    }
    writer.write(prefix, width);
    writer.write(kEnd, width);
    writer.finish();
    gif.push_back(';');
    return gif;
}

uint32_t textHash(const std::string& text) {
    uint32_t hash = 2166136261u;
    // The unsigned type keeps bytes above 127 from being sign-extended, which would change the
    // hash of non-ASCII text. The product wraps at 32 bits by design of the algorithm.
    for (unsigned char c : text) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

}  // namespace service
