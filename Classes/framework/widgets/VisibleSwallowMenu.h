#pragma once

#include "engine/ui/Menu.h"

// A menu that claims a touch only for an item that is fully opaque: an item faded in any
// degree (or no item) lets the touch through to whatever lies below.
class VisibleSwallowMenu : public engine::Menu {
public:
    static VisibleSwallowMenu* create();
    const char* typeName() const override { return "VisibleSwallowMenu"; }

    bool onTouchBegan(engine::Touch* touch) override;
};
