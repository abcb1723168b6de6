/*
 * Turns the bytes of a PNG or JPEG picture into premultiplied ARGB pixels. The leading signature
 * picks one of two decoders; each checks the size given in the header before it allocates pixel
 * memory, then converts every pixel with the same helper. An image is cleared before decoding and
 * the decoders fill it only once they have succeeded, so a failed load leaves it with zero size
 * and no pixels. Loading from a file reads the whole file and then takes the same path.
 */
#include "engine/textures/Image.h"

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Pictures come from the network; refuse sizes that would only exhaust memory.
constexpr int kMaxSide = 16384;
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// Both limits are needed: 16384 x 16384 passes the side test but is four times the pixel limit,
// while 16384 x 4096 meets that limit exactly and is accepted. The long long parameters keep the
// product from overflowing.
bool acceptableSize(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

// Adding 127 before dividing rounds to the nearest value: channel 200 at alpha 128 gives (25600 +
// 127) / 255 = 100. Alpha 255 returns the channel unchanged, and alpha 0 gives 0.
uint32_t premultipliedPixel(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    auto scale = [alpha](uint8_t channel) { return static_cast<uint32_t>((channel * alpha + 127) / 255); };
    return static_cast<uint32_t>(alpha) << 24 | scale(red) << 16 | scale(green) << 8 | scale(blue);
}

bool decodePng(const std::string& bytes, int& width, int& height, std::vector<uint32_t>& pixels) {
    png_image image;
    // libpng requires the structure to be zeroed and its version set before the read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return false;
    }
    if (!acceptableSize(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // Set after the header is read, because that step fills in the file's own format. Asking for
    // RGBA makes libpng convert palette, grey and 16-bit pictures to four bytes per pixel, which
    // the loop below relies on.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    pixels.resize(static_cast<size_t>(width) * height);
    for (size_t index = 0; index < pixels.size(); ++index) {
        const uint8_t* source = &rgba[index * 4];
        pixels[index] = premultipliedPixel(source[0], source[1], source[2], source[3]);
    }
    return true;
}

// libjpeg reports fatal errors through error_exit, which must not return: jump back out.
struct JpegErrorManager {
    // Must stay the first member: the callbacks get a pointer to this base and cast it to the
    // whole structure.
    jpeg_error_mgr base;
    std::jmp_buf escape;
    bool truncated = false;
};

void onJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->escape, 1);
}

// A picture cut short is filled with grey by libjpeg; a download that stopped early must not
// pass as a picture, so the warning for missing data counts as failure.
void onJpegMessage(j_common_ptr info, int level) {
    // libjpeg gives warnings a negative level and trace messages zero or more. Other warnings are
    // ignored, so a picture with damage that libjpeg can work around still decodes.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        reinterpret_cast<JpegErrorManager*>(info->err)->truncated = true;
    }
}

bool decodeJpeg(const std::string& bytes, int& width, int& height, std::vector<uint32_t>& pixels) {
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onJpegError;
    errors.base.emit_message = onJpegMessage;
    // Everything with a destructor exists before the jump target, so a jump skips none.
    std::vector<uint8_t> row;
    std::vector<uint32_t> decoded;
    // setjmp returns 0 when called directly and 1 when onJpegError jumps back, so this branch is
    // the common exit for fatal libjpeg errors.
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        !acceptableSize(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Must come between reading the header, which sets a default, and starting decompression. Grey
    // pictures then also yield the three bytes per pixel that the loop reads.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    int decodedWidth = static_cast<int>(info.output_width);
    int decodedHeight = static_cast<int>(info.output_height);
    decoded.resize(static_cast<size_t>(decodedWidth) * decodedHeight);
    row.resize(static_cast<size_t>(decodedWidth) * info.output_components);
    while (info.output_scanline < info.output_height && !errors.truncated) {
        JSAMPROW rows[] = {row.data()};
        // Worked out before the read, since jpeg_read_scanlines advances output_scanline.
        uint32_t* target = &decoded[static_cast<size_t>(info.output_scanline) * decodedWidth];
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < decodedWidth; ++x) {
            target[x] = premultipliedPixel(row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255);
        }
    }
    // Finishing before all rows are read would be a fatal error in libjpeg. Finishing also reads
    // on to the end marker and may itself find data missing, hence the second test of the flag
    // below.
    if (!errors.truncated) {
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    if (errors.truncated) {
        return false;
    }
    width = decodedWidth;
    height = decodedHeight;
    pixels.swap(decoded);
    return true;
}

// The size test comes first so that memcmp does not read beyond short data.
bool startsWith(const std::string& bytes, const char* signature, size_t length) {
    return bytes.size() >= length && std::memcmp(bytes.data(), signature, length) == 0;
}

}  // namespace

Image::Format Image::detectFormat(const std::string& bytes) {
    if (startsWith(bytes, "\x89PNG\r\n\x1a\n", 8)) {
        return Format::Png;
    }
    if (startsWith(bytes, "\xFF\xD8\xFF", 3)) {
        return Format::Jpeg;
    }
    if (startsWith(bytes, "GIF87a", 6) || startsWith(bytes, "GIF89a", 6)) {
        return Format::Gif;
    }
    return Format::Unknown;
}

// Costs a full decode into a temporary image that is then discarded.
bool Image::isDecodable(const std::string& bytes) {
    return Image().initWithData(bytes);
}

bool Image::initWithData(const std::string& bytes) {
    m_width = m_height = 0;
    m_pixels.clear();
    switch (detectFormat(bytes)) {
        case Format::Png:
            return decodePng(bytes, m_width, m_height, m_pixels);
        case Format::Jpeg:
            return decodeJpeg(bytes, m_width, m_height, m_pixels);
        // GIF data ends here too: it is recognised but has no decoder.
        default:
            return false;
    }
}

bool Image::initWithFile(const std::string& path) {
    std::string bytes;
    if (!FileUtils::getInstance()->readFile(path, bytes)) {
        // initWithData is not reached on this path, so an earlier picture is cleared here.
        m_width = m_height = 0;
        m_pixels.clear();
        return false;
    }
    return initWithData(bytes);
}

}  // namespace engine
