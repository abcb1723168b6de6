/*
 * Makes a shadow sprite, not yet attached to a parent, or returns null when the sprite cannot be
 * created.
 */
#include "screens/tiles/TileShadow.h"

namespace TileShadow {

engine::Sprite* create(const std::string& picture, const engine::Size& size,
                       const engine::Point& itemPosition, int shadowClass) {
    engine::Sprite* shadow = engine::Sprite::create(picture);
    if (!shadow) {
        return nullptr;
    }
    const engine::Size natural = shadow->getContentSize();
    shadow->setScaleX(size.width / natural.width);
    shadow->setScaleY(size.height / natural.height);
    // Class 1 with an item at (100, 200) puts the shadow at (88, 170); values other than 1 and 2
    // get no left shift.
    const float shiftLeft = shadowClass == 1 ? 12 : shadowClass == 2 ? 3 : 0;
    shadow->setPosition(itemPosition.x - shiftLeft, itemPosition.y - 30);
    return shadow;
}

}  // namespace TileShadow
