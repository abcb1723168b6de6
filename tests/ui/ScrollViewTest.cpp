/*
 * ScrollView is moved here both from code and by simulated fingers, and its content offset is
 * compared after each step. The fixture's view is 400 high over content 1000 high, so vertical
 * offsets run from -600, which shows the top of the content, to 0, which shows its bottom.
 * Coasting, springing back and animated moves all run as actions on the container, which is how
 * the tests see whether the view is at rest. A recorder set as delegate collects the offset
 * reported at each scroll.
 */
#include <limits>
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"

namespace {

using engine::Point;
using engine::ScrollView;
using engine::ScrollViewDirection;
using engine::Size;

// Counts scroll notifications and remembers the offsets they reported.
class ScrollRecorder : public engine::Ref, public engine::ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override { offsets.push_back(view->getContentOffset()); }
    std::vector<Point> offsets;
};

// Claims every touch without swallowing, to see what reaches the handlers after the view.
class Witness : public engine::Layer {
public:
    static Witness* create(int priority) {
        auto* witness = engine::create<Witness>(&Witness::init);
        // The priority must be in place before touches are enabled, since registration reads it.
        witness->setTouchPriority(priority);
        witness->setTouchEnabled(true);
        return witness;
    }
    void registerWithTouchDispatcher() override {
        engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                                   false);
    }
    bool onTouchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// A 300 x 400 view at (100, 100) over content 300 x 1000.
class ScrollViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view = ScrollView::create(Size(300, 400));
        view->setContentSize(Size(300, 1000));
        view->setDirection(ScrollViewDirection::Vertical);
        view->setPosition(Point(100, 100));
        view->setDelegate(&recorder);
        scene()->addChild(view);
    }
    bool coasting() const { return view->getContainer()->getNumberOfRunningActions() > 0; }
    void runUntilAtRest() {
        // The frame limit turns a movement that never settles into a failed check instead of a
        // hang.
        for (int frame = 0; frame < 600 && coasting(); ++frame) {
            director()->step(kFrame);
        }
        // A failed ASSERT returns from this helper only; the calling test carries on with its own
        // checks.
        ASSERT_FALSE(coasting());
    }

    ScrollView* view = nullptr;
    ScrollRecorder recorder;
};

TEST_F(ScrollViewTest, OffsetRangeAndClamping) {
    // The lowest offset is view size minus content size: 300 - 300 = 0 across and 400 - 1000 =
    // -600 up.
    EXPECT_EQ(view->minContainerOffset(), Point(0, -600));
    EXPECT_EQ(view->maxContainerOffset(), Point(0, 0));
    struct Case {
        const char* name;
        Size content;
        bool bounceable;
        Point requested;
        Point expected;
    };
    // Content 500 wide allows x down to 300 - 500 = -200, even though the view's direction is
    // vertical: direction does not limit offsets set from code. Content 250 high gives a lowest
    // offset of 400 - 250 = 150, above the highest of 0; the lowest wins, which keeps the
    // content's top edge at the top of the view.
    const Case cases[] = {
        {"in range", {300, 1000}, false, {0, -250}, {0, -250}},
        {"past the end", {300, 1000}, false, {0, -700}, {0, -600}},
        {"past the start", {300, 1000}, false, {0, 50}, {0, 0}},
        {"both axes clamp", {500, 1000}, false, {-300, 10}, {-200, 0}},
        {"short content pins to the lowest offset", {300, 250}, false, {0, -40}, {0, 150}},
        {"a bounceable view takes any offset from code", {300, 1000}, true, {0, -700}, {0, -700}},
    };
    for (const Case& c : cases) {
        view->setContentSize(c.content);
        view->setBounceable(c.bounceable);
        // Content size and bounceability come first because both decide how this request is
        // clamped.
        view->setContentOffset(c.requested);
        EXPECT_EQ(view->getContentOffset(), c.expected) << c.name;
    }
}

// A subclass that clamps in onScroll (as a grid's inner table does) would chase a NaN offset
// without end, since NaN never equals its clamp: such offsets never reach the content.
TEST_F(ScrollViewTest, OffsetsThatAreNotFiniteLeaveTheContentWhereItIs) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    view->setContentOffset(Point(0, -100));
    recorder.offsets.clear();
    for (bool bounceable : {true, false}) {
        view->setBounceable(bounceable);
        // One bad coordinate rejects the whole point: (nan, -200) leaves y at -100 too. Both
        // bounce settings are tried because a bounceable view does not clamp offsets from code, so
        // clamping cannot be what stops these.
        for (const Point& requested : {Point(nan, -200), Point(0, nan), Point(0, -inf), Point(inf, 0)}) {
            view->setContentOffset(requested);
            EXPECT_EQ(view->getContentOffset(), Point(0, -100)) << bounceable;
        }
    }
    // The loop left the view not bounceable, so the finite request that follows is clamped against
    // limits that are NaN and has to be dropped as well.
    view->setViewSize(Size(nan, nan));  // every clamp is NaN
    view->setContentOffset(Point(0, -200));
    EXPECT_EQ(view->getContentOffset(), Point(0, -100));
    press(Point(200, 300));
    move(Point(200, 340));
    move(Point(200, 380));
    release(Point(200, 380));
    runUntilAtRest();
    EXPECT_EQ(view->getContentOffset(), Point(0, -100));
    EXPECT_TRUE(recorder.offsets.empty()) << "no scroll was reported";
}

TEST_F(ScrollViewTest, DragMovesAlongTheViewsDirections) {
    view->setContentSize(Size(600, 1000));
    view->setBounceable(false);
    struct Case {
        ScrollViewDirection direction;
        Point expected;
    };
    // A drag of (-100, +200) in ten moves; the first move only turns the touch into a drag.
    const Case cases[] = {
        {ScrollViewDirection::Vertical, {0, -420}},
        {ScrollViewDirection::Horizontal, {-90, -600}},
        {ScrollViewDirection::Both, {-90, -420}},
        {ScrollViewDirection::None, {0, -600}},
    };
    for (const Case& c : cases) {
        view->setDirection(c.direction);
        // Starting at (0, -600) leaves room both ways: x can fall to -300 and y can rise to 0, so
        // no limit distorts the result.
        view->setContentOffset(Point(0, -600));
        // Nine of the ten moves count, each (-10, +20), which makes (-90, +180) and takes y from
        // -600 to -420. The last argument keeps the finger down so that dragging can be checked
        // before the release.
        drag(Point(250, 200), Point(150, 400), 10, false);
        EXPECT_TRUE(view->isDragging());
        EXPECT_EQ(view->getContentOffset(), c.expected) << static_cast<int>(c.direction);
        release(Point(150, 400));
        EXPECT_FALSE(view->isDragging());
        // The release may set the content coasting, which would carry over into the next case.
        view->getContainer()->stopAllActions();
    }
}

TEST_F(ScrollViewTest, SmallMovesLeaveATap) {
    view->setContentOffset(Point(0, -300));
    press(Point(200, 300));
    // A shift of (3, 5), not quite 6 points, is too short to become a drag. The frames run after
    // the release show that it starts no coasting either.
    move(Point(203, 305));
    EXPECT_FALSE(view->isTouchMoved());
    release(Point(203, 305));
    runFrames(10);
    EXPECT_EQ(view->getContentOffset(), Point(0, -300));
}

TEST_F(ScrollViewTest, AFlickCoastsSlowerAndSlowerAndStops) {
    // The drag ends at -600 + 4 x 20 = -520. Coasting covers less than 400 points from there, so
    // it dies down by itself before reaching the limit at 0.
    view->setContentOffset(Point(0, -600));
    drag(Point(200, 150), Point(200, 250), 5);  // 20 points per frame, upwards
    Point atRelease = view->getContentOffset();
    std::vector<float> steps;
    Point previous = atRelease;
    for (int frame = 0; frame < 5; ++frame) {
        director()->step(kFrame);
        steps.push_back(view->getContentOffset().y - previous.y);
        previous = view->getContentOffset();
    }
    // The first coasting frame keeps the finger's last speed of 20 points; the slowdown shows from
    // the second frame on.
    EXPECT_NEAR(steps[0], 20, 0.01);
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_LT(steps[i], steps[i - 1]);
        EXPECT_GT(steps[i], 0);
    }
    runUntilAtRest();
    float travelled = view->getContentOffset().y - atRelease.y;
    // 20 x (0.95 + 0.95^2 + ...) until a step falls below one point: about 20 x 19 x (1 - 0.05).
    EXPECT_GT(travelled, 300);
    EXPECT_LT(travelled, 400);
}

TEST_F(ScrollViewTest, CoastingPastTheEndSpringsBackIntoRange) {
    struct Case {
        const char* name;
        Point start;
        Point from;
        Point to;
        Point expected;
    };
    // Each drag asks for nine counted moves of 30 points, 270 in all, where only 100 are left
    // before the limit. The content must come to rest exactly on that limit, not just near it.
    const Case cases[] = {
        {"past the top", {0, -100}, {200, 150}, {200, 450}, {0, 0}},
        {"past the bottom", {0, -500}, {200, 450}, {200, 150}, {0, -600}},
    };
    for (const Case& c : cases) {
        view->setContentOffset(c.start);
        drag(c.from, c.to, 10);
        runUntilAtRest();
        EXPECT_EQ(view->getContentOffset(), c.expected) << c.name;
    }
}

TEST_F(ScrollViewTest, OverscrollIsLimitedAndUndoneOnRelease) {
    view->setContentOffset(Point(0, 0));
    drag(Point(200, 150), Point(200, 490), 34, false);  // pull the top down by 330 points
    EXPECT_EQ(view->getContentOffset(), Point(0, 80));  // a fifth of the 400-high view at most
    // A repeated move to the same point makes the last step zero, so the release adds no flick and
    // what follows is the return from 80 to 0.
    move(Point(200, 490));
    release(Point(200, 490));
    runUntilAtRest();
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));

    // Without bouncing, the same pull is held at the limit while the finger is still down, so
    // there is nothing to undo on release.
    view->setBounceable(false);
    drag(Point(200, 150), Point(200, 490), 34, false);
    EXPECT_EQ(view->getContentOffset(), Point(0, 0));
    release(Point(200, 490));
}

TEST_F(ScrollViewTest, StoppingTheContainersActionsStopsTheScrolling) {
    view->setContentOffset(Point(0, -600));
    drag(Point(200, 150), Point(200, 250), 5);
    runFrames(2);
    view->getContainer()->stopAllActions();
    Point stopped = view->getContentOffset();
    runFrames(30);
    EXPECT_EQ(view->getContentOffset(), stopped);

    view->setContentOffsetInDuration(Point(0, -100), 0.5f);
    runFrames(3);
    view->getContainer()->stopAllActions();
    stopped = view->getContentOffset();
    // Sixty frames are twice the length of the half-second move, so a timer kept outside the
    // container's actions would have reached the target by now.
    runFrames(60);
    EXPECT_EQ(view->getContentOffset(), stopped);
    // Guards the check above: the move was caught part way, not after it had arrived.
    EXPECT_NE(stopped, Point(0, -100));
}

TEST_F(ScrollViewTest, AnimatedOffsetReportsEveryStep) {
    view->setContentOffset(Point(0, -600));
    recorder.offsets.clear();
    view->setContentOffsetInDuration(Point(0, -200), 0.5f);
    EXPECT_EQ(view->getContentOffset(), Point(0, -600));
    // Half a second is 30 frames at an even speed, so 15 frames cover half of the 400 points.
    runFrames(15);
    EXPECT_NEAR(view->getContentOffset().y, -400, 0.5);
    // This makes 31 frames, one more than the move needs; the count of 30 reports shows that the
    // extra frame sends none.
    runFrames(16);
    EXPECT_EQ(view->getContentOffset(), Point(0, -200));
    EXPECT_FALSE(coasting());
    // ASSERT rather than EXPECT, because back() on an empty vector is undefined.
    ASSERT_EQ(recorder.offsets.size(), 30u);
    EXPECT_EQ(recorder.offsets.back(), Point(0, -200));
}

TEST_F(ScrollViewTest, FingerStopsAnAnimatedMove) {
    view->setContentOffset(Point(0, -600));
    view->setContentOffsetInDuration(Point(0, 0), 1);
    runFrames(10);
    press(Point(200, 300));
    // Read after the press, so the offset held is the one at which the finger caught the move,
    // about a sixth of the way through its one second.
    Point held = view->getContentOffset();
    runFrames(10);
    EXPECT_EQ(view->getContentOffset(), held);
    release(Point(200, 300));
}

TEST_F(ScrollViewTest, ClaimsTouchesInsideTheViewWithoutSwallowing) {
    Witness* behind = Witness::create(10);
    scene()->addChild(behind);
    struct Case {
        const char* name;
        Point at;
        bool claimed;
    };
    const Case cases[] = {
        {"inside", {250, 300}, true},
        {"lower-left corner", {100, 100}, true},
        {"left of it", {90, 300}, false},
        {"above it", {250, 510}, false},
    };
    for (const Case& c : cases) {
        // The witness's count runs on through the cases, so each one compares against its own
        // starting value.
        int before = behind->began;
        press(c.at);
        // A claimed touch sets isDragging() at once, before any movement, so it serves here as the
        // sign of a claim. The view covers [100, 400] x [100, 500], corners included.
        EXPECT_EQ(view->isDragging(), c.claimed) << c.name;
        EXPECT_EQ(behind->began, before + 1) << c.name;
        release(c.at);
    }
}

TEST_F(ScrollViewTest, HiddenViewOrParentTakesNoTouch) {
    engine::Node* parent = engine::Node::create();
    scene()->addChild(parent);
    // Between leaving the scene and joining the new parent the view has no owner, and this
    // reference keeps it alive.
    engine::RefPtr<ScrollView> keep(view);
    view->removeFromParent();
    parent->addChild(view);
    parent->setVisible(false);
    press(Point(250, 300));
    EXPECT_FALSE(view->isDragging());
    release(Point(250, 300));
    // The parent is shown again so that the second press depends on the view's own flag alone.
    parent->setVisible(true);
    view->setVisible(false);
    press(Point(250, 300));
    EXPECT_FALSE(view->isDragging());
    release(Point(250, 300));
}

TEST_F(ScrollViewTest, ContainerTakesChildrenAndCanBeReplaced) {
    engine::Node* child = engine::Node::create();
    view->addChild(child);
    EXPECT_EQ(child->getParent(), view->getContainer());

    engine::Node* content = engine::Node::create();
    content->setContentSize(Size(300, 2000));
    // The old container leaves together with the child added above, so the count of 1 below is the
    // new container by itself. The view takes its content size from it, giving a lowest offset of
    // 400 - 2000 = -1600, and sets its anchor to the corner so that its position can serve as the
    // offset.
    view->setContainer(content);
    EXPECT_EQ(view->getContainer(), content);
    EXPECT_EQ(view->getChildrenCount(), 1u);
    EXPECT_EQ(view->getContentSize(), Size(300, 2000));
    EXPECT_EQ(view->minContainerOffset(), Point(0, -1600));
    EXPECT_EQ(content->getAnchorPoint(), Point(0, 0));

    engine::Rect clip;
    ASSERT_TRUE(view->clippingRect(clip));
    // The clip is in the view's own space and starts at 0, while getViewRect() includes the view's
    // position in its parent.
    EXPECT_EQ(clip, engine::Rect(0, 0, 300, 400));
    EXPECT_EQ(view->getViewRect(), engine::Rect(100, 100, 300, 400));
}

TEST_F(ScrollViewTest, ZoomKeepsTheMiddleOfTheView) {
    view->setContentOffset(Point(0, -300));
    // The content point under the middle of the view: (150, 500).
    view->setZoomScale(2);
    EXPECT_EQ(view->getZoomScale(), 2);
    // Content point (150, 500) lies at (300, 1000) once doubled, so staying under the view's
    // middle takes an offset of (-150, -800). The lowest offset follows the scaled size: 300 - 600
    // = -300 and 400 - 2000 = -1600.
    Point middle = view->getContainer()->convertToNodeSpace(view->convertToWorldSpace(Point(150, 200)));
    EXPECT_NEAR(middle.x, 150, 0.01);
    EXPECT_NEAR(middle.y, 500, 0.01);
    EXPECT_EQ(view->minContainerOffset(), Point(-300, -1600));
}

}  // namespace
