#include "screens/player/ContentViewSupport.h"

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/NodeVisibility.h"
#include "engine/ui/ScrollView.h"
#include "screens/common/ScreenLayer.h"
#include "screens/player/FullPlayerShared.h"

namespace ContentViewSupport {

void showMessage(engine::Node* view, const std::string& text) {
    for (engine::Node* node = view; node; node = node->getParent()) {
        if (auto* screen = dynamic_cast<ScreenLayer*>(node)) {
            screen->showMessage(text);
            return;
        }
    }
    engine::log("%s: no screen to show \"%s\" on", view ? view->typeName() : "(none)", text.c_str());
}

bool acceptsPressIn(const engine::ScrollView* window) {
    if (!FullPlayerShared::touchPermission || !engine::isVisibleWithAncestors(window)) {
        return false;
    }
    const engine::Touch* touch = engine::Director::getInstance()->getTouchDispatcher()->touchInDispatch();
    return !touch || window->getViewRect().containsPoint(touch->getStartLocation());
}

}  // namespace ContentViewSupport
