#pragma once

#include "engine/ui/ScrollView.h"

// A scroll view that leaves the touch to whatever lies below when there is nothing to scroll
// (content no longer than the view on its axis) and while it is locked (not dragable).
class myScrollView : public engine::ScrollView {
public:
    static myScrollView* create();
    const char* typeName() const override { return "myScrollView"; }

    bool getDragable() const { return m_dragable; }
    void setDragable(bool dragable) { m_dragable = dragable; }

    bool onTouchBegan(engine::Touch* touch) override;

private:
    bool hasNothingToScroll() const;

    bool m_dragable = true;
};
