/*
 * Checks that Image turns PNG and JPEG bytes into 32-bit pixels, alpha in the top byte and colour
 * premultiplied, and that it refuses input it cannot decode in full. The helpers encode pictures
 * in memory, Image decodes them, and the result is compared with the packed value from argb or
 * with channels shifted out of a pixel. A failed load has to leave the image empty, whether the
 * object was new or already held a picture.
 */
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <stdio.h>

#include <cstring>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/textures/Image.h"

namespace {

using engine::Color4B;
using engine::Image;

// The picture has a single colour, so one row buffer serves every scanline and a decoded pixel can
// be checked anywhere. The alpha of the colour is not used.
std::string jpegBytes(int width, int height, const Color4B& color) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the output itself and it is up to the
    // caller to free it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that field has to be set first; the quality call
    // then adjusts the tables made here.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row;
    for (int x = 0; x < width; ++x) {
        row.insert(row.end(), {color.r, color.g, color.b});
    }
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress, and the bytes must be copied
    // before the buffer is freed.
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    free(buffer);
    return bytes;
}

// A PNG of any size, written by libpng (Cairo refuses the large sizes this is for).
std::string grayPngBytes(int width, int height) {
    png_image image;
    // libpng's simplified API expects a zeroed struct with only the version and the picture's
    // description filled in.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_GRAY;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height, 128);
    png_alloc_size_t size = 0;
    // With no memory given, this call only works out the size needed; the second call writes the
    // file and sets size to the bytes used.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

uint32_t argb(const Color4B& color) {
    // Integer division rounds down: channel 100 at alpha 128 gives 12800 / 255 = 50.
    auto premultiply = [&](uint8_t channel) { return static_cast<uint32_t>(channel * color.a / 255); };
    return static_cast<uint32_t>(color.a) << 24 | premultiply(color.r) << 16 | premultiply(color.g) << 8 |
           premultiply(color.b);
}

TEST(ImageTest, DecodesPngFromMemoryAsPremultipliedArgb) {
    const Color4B halfRed(255, 0, 0, 128);
    // Coordinates are multiplied by 10 to reach the quadrants: x 0 stays in the left half, while x
    // 1 becomes 10 and falls in the right half.
    std::string bytes = testsupport::paintedPngBytes(3, 2, [&](int x, int y) {
        return y == 1 && x == 2 ? halfRed : rendertest::quadrant(x * 10, y * 10);
    });
    Image image;
    ASSERT_TRUE(image.initWithData(bytes));
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 2);
    EXPECT_EQ(image.pixels()[0], argb(rendertest::kRed));
    EXPECT_EQ(image.pixels()[1], argb(rendertest::kGreen)) << "row 0, x 1 lies in the green quadrant";
    EXPECT_EQ(image.pixels()[3], argb(rendertest::kBlue));
    // Index 5 is row 1, x 2 of a picture 3 wide, the half-transparent pixel.
    uint32_t halfRedPixel = image.pixels()[5];
    EXPECT_EQ(halfRedPixel >> 24, 128u);
    EXPECT_NEAR(static_cast<int>((halfRedPixel >> 16) & 0xFF), 128, 1) << "red premultiplied by alpha";
    EXPECT_EQ(halfRedPixel & 0xFFFF, 0u);
}

TEST(ImageTest, DecodesJpegFromMemory) {
    Image image;
    ASSERT_TRUE(image.initWithData(jpegBytes(16, 8, Color4B(200, 100, 50, 255))));
    EXPECT_EQ(image.width(), 16);
    EXPECT_EQ(image.height(), 8);
    // The index is 68, which is row 4, x 4, well inside the picture. JPEG is lossy, hence the
    // tolerance of 4 below.
    uint32_t pixel = image.pixels()[8 * 16 / 2 + 4];
    EXPECT_EQ(pixel >> 24, 255u);
    EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 200, 4);
    EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 100, 4);
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 50, 4);
}

struct RejectCase {
    const char* name;
    std::string bytes;
};

TEST(ImageTest, RejectsWhatDoesNotDecodeCompletely) {
    std::string png = testsupport::paintedPngBytes(40, 40, rendertest::quadrant);
    std::string jpeg = jpegBytes(64, 64, Color4B(10, 20, 30, 255));
    // The cut pieces begin as valid files, so a check of the signature or header alone would
    // accept them.
    const RejectCase cases[] = {
        {"empty", ""},
        {"text", "<html>not found</html>"},
        {"PNG signature then garbage", png.substr(0, 8) + std::string(200, 'x')},
        {"PNG cut in half", png.substr(0, png.size() / 2)},
        {"JPEG cut in half", jpeg.substr(0, jpeg.size() / 2)},
        {"JPEG header only", jpeg.substr(0, 20)},
        {"GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"},
        {"PNG wider than any picture we show", grayPngBytes(20000, 1)},
    };
    for (const RejectCase& rejected : cases) {
        SCOPED_TRACE(rejected.name);
        // Both entry points must agree on each case, since callers may ask one and then use the
        // other.
        EXPECT_FALSE(Image::isDecodable(rejected.bytes));
        Image image;
        EXPECT_FALSE(image.initWithData(rejected.bytes));
        EXPECT_TRUE(image.empty());
        EXPECT_EQ(image.width(), 0);
    }
    EXPECT_TRUE(Image::isDecodable(png));
    EXPECT_TRUE(Image::isDecodable(jpeg));
    EXPECT_TRUE(Image::isDecodable(grayPngBytes(16000, 1))) << "the size limit is not too tight";
}

TEST(ImageTest, RecognisesGifBySignature) {
    EXPECT_TRUE(Image::isGif("GIF89a\x10\x00\x10\x00"));
    EXPECT_TRUE(Image::isGif("GIF87a"));
    EXPECT_FALSE(Image::isGif("GIF8"));
    EXPECT_FALSE(Image::isGif(testsupport::paintedPngBytes(2, 2, rendertest::quadrant)));
    EXPECT_EQ(Image::detectFormat(jpegBytes(4, 4, rendertest::kRed)), Image::Format::Jpeg);
}

TEST(ImageTest, ReadsFilesAndFailsOnMissingOnes) {
    testsupport::ScratchDirectory directory{"render-test"};
    rendertest::writeFile(directory.path() / "cover.png",
                          testsupport::paintedPngBytes(5, 7, rendertest::quadrant));
    Image image;
    ASSERT_TRUE(image.initWithFile((directory.path() / "cover.png").string()));
    EXPECT_EQ(image.height(), 7);
    // The same object is loaded again on purpose, as it still holds the 5 x 7 picture.
    EXPECT_FALSE(image.initWithFile((directory.path() / "missing.png").string()));
    EXPECT_TRUE(image.empty()) << "a failed load leaves no stale picture";
}

}  // namespace
