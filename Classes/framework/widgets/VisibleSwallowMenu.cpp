/*
 * Tests the opacity of the item under the finger before the engine's menu handles the touch; even
 * 254 is refused.
 */
#include "framework/widgets/VisibleSwallowMenu.h"

VisibleSwallowMenu* VisibleSwallowMenu::create() {
    return engine::create<VisibleSwallowMenu>(&VisibleSwallowMenu::init);
}

bool VisibleSwallowMenu::onTouchBegan(engine::Touch* touch) {
    const engine::MenuItem* item = itemForTouch(touch);
    if (!item || item->getOpacity() != 255) {
        return false;
    }
    return engine::Menu::onTouchBegan(touch);
}
