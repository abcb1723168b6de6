#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Label.h"

// What the tiles share: the text colours of the dark theme, the device's stretch factors and
// labels holding a name shortened to a width.
namespace TileStyle {

constexpr engine::Color3B kText(0xF2, 0xF4, 0xF8);
constexpr engine::Color3B kSecondaryText(0xA7, 0xB0, 0xC0);
constexpr engine::Color3B kDisabledText(0x5C, 0x66, 0x78);
constexpr const char* kFont = "Helvetica";
constexpr const char* kPlaceholder = "cd-pic09.png";

// The device's stretch factors (sx, sy); (1, 1) without the playback controller.
engine::Point adjust();
engine::Size scaled(float width, float height);

// The text shortened with an ellipsis to `width` at `fontSize`, by the host; when the host
// gives no answer for a text that is not empty, by the engine's own text measure.
std::string shortened(const std::string& text, float width, int fontSize);

// A one-line label of the text shortened to `width` at `shortenSize`, drawn at `fontSize`,
// `boxWidth` wide (0: as wide as its text), as high as one line scaled by sy.
engine::Label* makeLabel(const std::string& text, float width, int shortenSize, float fontSize,
                         float boxWidth, const engine::Color3B& color);

}  // namespace TileStyle
