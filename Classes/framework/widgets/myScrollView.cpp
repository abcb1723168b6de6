/*
 * Decides whether a scroll view takes a touch at all, before the engine's own handling starts.
 */
#include "framework/widgets/myScrollView.h"

myScrollView* myScrollView::create() {
    return engine::create<myScrollView>(&myScrollView::init);
}

bool myScrollView::onTouchBegan(engine::Touch* touch) {
    if (hasNothingToScroll() || !m_dragable) {
        return false;
    }
    return engine::ScrollView::onTouchBegan(touch);
}

bool myScrollView::hasNothingToScroll() const {
    const engine::Size& view = getViewSize();
    const engine::Size& content = getContentSize();
    switch (getDirection()) {
        case engine::ScrollViewDirection::Vertical:
            // Content exactly as long as the view also counts as nothing to scroll.
            return view.height >= content.height;
        case engine::ScrollViewDirection::Horizontal:
            return view.width >= content.width;
        // Other directions are not measured, so only the lock can refuse their touches.
        default:
            return false;
    }
}
