/*
 * Shared ground for the render tests: a fixed frame size, a test picture with known colours, pixel
 * lookup in design coordinates and a fixture that draws a node tree. A test builds nodes, passes
 * the root to render, then reads m_renderer through pixelAtDesign. The frame and the design space
 * have the same size, so one design unit is one pixel at scale 1.
 */
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPictures.h"

namespace rendertest {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 960;

// A 20 x 20 picture of four quadrants: red top-left, green top-right, blue bottom-left, white
// bottom-right, so position, orientation and flips all show in the pixels.
constexpr engine::Color4B kRed(255, 0, 0, 255);
constexpr engine::Color4B kGreen(0, 255, 0, 255);
constexpr engine::Color4B kBlue(0, 0, 255, 255);
constexpr engine::Color4B kWhite(255, 255, 255, 255);
constexpr engine::Color4B kBlack(0, 0, 0, 255);
// Takes picture coordinates with y down. Values past 19 are accepted and count as right or bottom,
// so larger pictures can be painted with it too.
inline engine::Color4B quadrant(int x, int y) {
    if (y < 10) {
        return x < 10 ? kRed : kGreen;
    }
    return x < 10 ? kBlue : kWhite;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // fopen does not create directories, so they have to exist first.
    std::filesystem::create_directories(path.parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    // A failed assertion leaves only this function; the calling test goes on.
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Frame pixel at design coordinates (origin lower left, y up) of a 640 x 960 frame.
inline engine::Color4B pixelAtDesign(const engine::Renderer& renderer, float x, float y) {
    // Rows count from the top: design y 0 is row 959, and y 45 is row 914.
    return renderer.pixelAt(static_cast<int>(x), kFrameHeight - 1 - static_cast<int>(y));
}

inline ::testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color4B& expected,
                                            int tolerance = 2) {
    // The parameters are int, so the difference can be negative before abs is taken.
    auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a)) {
        return ::testing::AssertionSuccess();
    }
    // The int casts print channels as numbers instead of characters.
    return ::testing::AssertionFailure()
           << "colour (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
           << int(actual.a) << ") instead of (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ", " << int(expected.a) << ")";
}

// Drops what the tests created outside a frame.
class RenderTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so trees held by RefPtr members are still
    // alive here.
    void TearDown() override { engine::Director::getInstance()->reset(); }
    engine::Renderer m_renderer{kFrameWidth, kFrameHeight};
    void render(engine::Node* root) {
        root->renderFrame(m_renderer, engine::Size(kFrameWidth, kFrameHeight));
    }
};

}  // namespace rendertest
