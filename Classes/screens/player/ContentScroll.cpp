/*
 * Aligns the top of new content with the top of its scroll view; the content size is set first
 * because the offset depends on it: an 800-high page in a 500-high view sits at 500 - 800 = -300.
 */
#include "screens/player/ContentScroll.h"

#include "engine/ui/ScrollView.h"

namespace ContentScroll {

void showFromTop(engine::ScrollView* view) {
    view->setContentOffset(view->minContainerOffset());
    view->setBounceable(view->getViewSize().height < view->getContentSize().height);
}

void fitToPage(engine::Node* page) {
    auto* view = dynamic_cast<engine::ScrollView*>(page->getParent());
    if (!view || view->getContainer() != page) {
        return;
    }
    view->setContentSize(page->getContentSize());
    showFromTop(view);
}

}  // namespace ContentScroll
