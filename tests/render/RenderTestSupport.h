#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace rendertest {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 960;

// A picture drawn pixel by pixel: paint(x, y) gives the colour of the pixel in row y from the top.
inline cairo_surface_t* makeSurface(int width, int height,
                                    const std::function<engine::Color4B(int, int)>& paint) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            engine::Color4B color = paint(x, y);
            auto premultiply = [&](uint8_t channel) {
                return static_cast<uint32_t>(channel * color.a / 255);
            };
            row[x] = static_cast<uint32_t>(color.a) << 24 | premultiply(color.r) << 16 |
                     premultiply(color.g) << 8 | premultiply(color.b);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

inline std::string pngBytes(cairo_surface_t* surface) {
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    return bytes;
}

inline std::string pngBytes(int width, int height, const std::function<engine::Color4B(int, int)>& paint) {
    cairo_surface_t* surface = makeSurface(width, height, paint);
    std::string bytes = pngBytes(surface);
    cairo_surface_destroy(surface);
    return bytes;
}

// A 20 x 20 picture of four quadrants: red top-left, green top-right, blue bottom-left, white
// bottom-right, so position, orientation and flips all show in the pixels.
constexpr engine::Color4B kRed(255, 0, 0, 255);
constexpr engine::Color4B kGreen(0, 255, 0, 255);
constexpr engine::Color4B kBlue(0, 0, 255, 255);
constexpr engine::Color4B kWhite(255, 255, 255, 255);
constexpr engine::Color4B kBlack(0, 0, 0, 255);
inline engine::Color4B quadrant(int x, int y) {
    if (y < 10) {
        return x < 10 ? kRed : kGreen;
    }
    return x < 10 ? kBlue : kWhite;
}

// A fresh directory per test, removed afterwards.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "render_test_XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~TemporaryDirectory() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Frame pixel at design coordinates (origin lower left, y up) of a 640 x 960 frame.
inline engine::Color4B pixelAtDesign(const engine::Renderer& renderer, float x, float y) {
    return renderer.pixelAt(static_cast<int>(x), kFrameHeight - 1 - static_cast<int>(y));
}

inline ::testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color4B& expected,
                                            int tolerance = 2) {
    auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "colour (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
           << int(actual.a) << ") instead of (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ", " << int(expected.a) << ")";
}

// Drops what the tests created outside a frame.
class RenderTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Director::getInstance()->reset(); }
    engine::Renderer m_renderer{kFrameWidth, kFrameHeight};
    void render(engine::Node* root) { m_renderer.render(root, engine::Size(kFrameWidth, kFrameHeight)); }
};

}  // namespace rendertest
