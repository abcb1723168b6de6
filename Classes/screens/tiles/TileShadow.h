#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/ui/Sprite.h"

// The shadow under a tile's picture: stretched to the frame's size and placed 30 below the
// picture, shifted left by 12 (class 1), 3 (class 2) or not at all (class 3).
namespace TileShadow {

engine::Sprite* create(const std::string& picture, const engine::Size& size,
                       const engine::Point& itemPosition, int shadowClass);

}  // namespace TileShadow
