/*
 * Walks from the view up through its parents, counting the view itself, and lets the first
 * ScreenLayer show the text; a null view only reaches the log.
 */
#include "screens/player/ContentViewMessage.h"

#include "engine/base/Log.h"
#include "screens/common/ScreenLayer.h"

void showContentViewMessage(engine::Node* view, const std::string& text) {
    for (engine::Node* node = view; node; node = node->getParent()) {
        if (auto* screen = dynamic_cast<ScreenLayer*>(node)) {
            screen->showMessage(text);
            return;
        }
    }
    engine::log("%s: no screen to show \"%s\" on", view ? view->typeName() : "(none)", text.c_str());
}
