/*
 * Checks when a scroll view claims a touch and when it leaves its content alone. The tests set a
 * direction, a content size and a starting offset, then dragClaims plays a whole drag and reports
 * whether the press was claimed.
 */
#include "WidgetTestSupport.h"
#include "framework/widgets/myScrollView.h"

namespace {

using engine::Point;
using engine::ScrollViewDirection;
using engine::Size;

// A 300 x 300 view at (100, 100).
class myScrollViewTest : public widgettest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        view = myScrollView::create();
        view->setViewSize(Size(300, 300));
        view->setPosition(100, 100);
        scene()->addChild(view);
    }

    // Presses in the middle of the view and drags 100 points along both axes.
    bool dragClaims() {
        // The centre of the view, which spans 100 to 400 on both axes; the drag ends at (150,
        // 150), still inside.
        Point start(250, 250);
        press(start);
        // Read straight after the press, so the answer does not depend on the moves that follow.
        bool claimed = view->isDragging();
        for (int step = 1; step <= 10; ++step) {
            move(start + Point(-10, -10) * static_cast<float>(step));
        }
        release(start + Point(-100, -100));
        // Gives the view 30 frames after the release, before the next case uses it again.
        runFrames(30);
        return claimed;
    }

    myScrollView* view = nullptr;
};

TEST_F(myScrollViewTest, DeclinesTouchesWhenThereIsNothingToScrollOnItsAxis) {
    // Only the size along the scrolling axis counts, and it must exceed the view: 300 in 300 is
    // declined, 301 is claimed. With both directions even small content is claimed.
    const struct {
        const char* name;
        ScrollViewDirection direction;
        Size content;
        bool claims;
    } cases[] = {
        {"vertical, shorter content", ScrollViewDirection::Vertical, Size(600, 200), false},
        {"vertical, content as high as the view", ScrollViewDirection::Vertical, Size(300, 300), false},
        {"vertical, taller content", ScrollViewDirection::Vertical, Size(300, 301), true},
        {"horizontal, narrower content", ScrollViewDirection::Horizontal, Size(250, 900), false},
        {"horizontal, wider content", ScrollViewDirection::Horizontal, Size(600, 100), true},
        {"both ways, small content", ScrollViewDirection::Both, Size(100, 100), true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        view->setDirection(test.direction);
        view->setContentSize(test.content);
        view->setContentOffset(Point(0, 0));
        EXPECT_EQ(dragClaims(), test.claims);
        if (!test.claims) {
            EXPECT_EQ(view->getContentOffset(), Point(0, 0));
        }
    }
}

TEST_F(myScrollViewTest, ALockedViewDeclinesEveryTouch) {
    view->setDirection(ScrollViewDirection::Vertical);
    // The content is 900 points taller than the view, so a declined press can only come from the
    // lock.
    view->setContentSize(Size(300, 1200));
    view->setContentOffset(view->minContainerOffset());
    Point top = view->getContentOffset();
    EXPECT_TRUE(view->getDragable());

    view->setDragable(false);
    EXPECT_FALSE(dragClaims());
    EXPECT_EQ(view->getContentOffset(), top);

    view->setDragable(true);
    EXPECT_TRUE(dragClaims());
}

}  // namespace
