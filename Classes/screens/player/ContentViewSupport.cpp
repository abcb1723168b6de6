/*
 * Decides whether a list button may act, testing where the touch started rather than where it is
 * now, so a drag that ends inside the window does not count as a press there.
 */
#include "screens/player/ContentViewSupport.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/NodeVisibility.h"
#include "engine/ui/ScrollView.h"
#include "screens/player/FullPlayerShared.h"

namespace ContentViewSupport {

bool acceptsPressIn(const engine::ScrollView* window) {
    if (!FullPlayerShared::touchPermission || !engine::isVisibleWithAncestors(window)) {
        return false;
    }
    const engine::Touch* touch = engine::Director::getInstance()->getTouchDispatcher()->touchInDispatch();
    return !touch || window->getViewRect().containsPoint(touch->getStartLocation());
}

}  // namespace ContentViewSupport
