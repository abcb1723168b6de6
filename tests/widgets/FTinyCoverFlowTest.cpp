/*
 * Puts a cover flow on a test stage, swipes over it and checks where its items stand, which one
 * has the focus, what the data source is told and what gets drawn. The data source here hands out
 * plain 80 x 80 covers and logs the index of each focus change it hears of. A test builds the flow
 * through the fixture, drags across its middle, then reads the focus index and item positions
 * back, and compares the log where the order of changes matters. The clipping test draws a frame
 * instead and reads pixels.
 */
#include "WidgetTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "framework/widgets/FTinyCoverFlow.h"

namespace {

using engine::Point;
using engine::Size;

class CoverSource : public engine::Ref, public FTinyCoverFlowDataSourceDelegate {
public:
    explicit CoverSource(unsigned count) : m_count(count) {}
    unsigned coverFlowItemCount(FTinyCoverFlow*) override { return m_count; }
    engine::Node* coverFlowItemAtIndex(FTinyCoverFlow*, unsigned) override {
        engine::Node* cover = engine::Node::create();
        cover->setContentSize(Size(80, 80));
        cover->setAnchorPoint(Point(0.5f, 0.5f));
        return cover;
    }
    void coverFlowDidFocus(FTinyCoverFlow*, unsigned idx) override { focused.push_back(idx); }

    std::vector<unsigned> focused;

private:
    unsigned m_count;
};

// A 300 x 200 flow centred at (320, 480): its box is (170, 380)-(470, 580), items 100 apart.
class FTinyCoverFlowTest : public widgettest::StageTest {
protected:
    FTinyCoverFlow* makeFlow(FTinyCoverFlowDataSourceDelegate* source) {
        FTinyCoverFlow* flow = FTinyCoverFlow::create(Size(300, 200), source);
        flow->setPosition(320, 480);
        scene()->addChild(flow);
        return flow;
    }
    // Ten equal moves make one swipe: dx = -150 goes from x = 320 to 170 in steps of 15. The
    // finger lifts where the last move ended, so the release adds no distance.
    void dragSideways(float dx) {
        press(Point(320, 480));
        for (int step = 1; step <= 10; ++step) {
            move(Point(320 + dx * step / 10, 480));
        }
        release(Point(320 + dx, 480));
    }
};

TEST_F(FTinyCoverFlowTest, WithoutADataSourceItHoldsNoItemsAndLetsTouchesThrough) {
    widgettest::TouchProbe* probe = addProbe();
    FTinyCoverFlow* flow = makeFlow(nullptr);
    EXPECT_EQ(flow->getContentSize(), Size(300, 200));
    EXPECT_EQ(flow->getItemCount(), 0u);
    dragSideways(-150);
    // The probe counts the whole drag as one touch, however many moves it has.
    EXPECT_EQ(probe->touchesSeen, 1);
    EXPECT_EQ(flow->getFocusIndex(), 0u);
}

TEST_F(FTinyCoverFlowTest, ADataSourceThatWentIsNoLongerAsked) {
    FTinyCoverFlow* flow = nullptr;
    {
        // The inner block destroys the source while the flow stays on the stage.
        CoverSource source(5);
        flow = makeFlow(&source);
        ASSERT_EQ(flow->getItemCount(), 5u);
    }
    dragSideways(-150);  // the focus moves on, and there is no one left to tell
    // 150 points are 1.5 items, and the half goes on to the next one: 0 + 1.5 ends at 2.
    EXPECT_EQ(flow->getFocusIndex(), 2u);
    flow->reloadData();
    EXPECT_EQ(flow->getItemCount(), 0u);
}

TEST_F(FTinyCoverFlowTest, TheFocusedItemStandsInTheMiddleAtFullSize) {
    CoverSource source(5);
    FTinyCoverFlow* flow = makeFlow(&source);
    ASSERT_EQ(flow->getItemCount(), 5u);
    flow->setFocusIndex(2);
    // With item 2 focused, an item stands at x = 150 + (idx - 2) * 100 and loses a quarter of its
    // scale per place. Item 0 is two places off: 150 - 200 = -50, and 1 - 0.5 = 0.5.
    const struct {
        unsigned idx;
        float x, scale;
    } cases[] = {{2, 150, 1}, {1, 50, 0.75f}, {3, 250, 0.75f}, {0, -50, 0.5f}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.idx);
        EXPECT_EQ(flow->getItem(test.idx)->getPosition(), Point(test.x, 100));
        EXPECT_FLOAT_EQ(flow->getItem(test.idx)->getScale(), test.scale);
    }
    EXPECT_GT(flow->getItem(2)->getZOrder(), flow->getItem(3)->getZOrder());
}

TEST_F(FTinyCoverFlowTest, ADragMovesTheFocusToTheItemNearestTheMiddle) {
    CoverSource source(5);
    FTinyCoverFlow* flow = makeFlow(&source);
    // The drags share one flow, so each starts from the focus the one before left: 0 + 0.7 rounds
    // to 1, 1 + 0.4 falls back to 1, and 1 + 2 gives 3. The last two are held at the ends of the
    // list.
    const struct {
        const char* name;
        float dx;
        unsigned focus;
    } drags[] = {
        {"left by more than half an item", -70, 1},
        {"left by less than half an item", -40, 1},
        {"left by two", -200, 3},
        {"far past the last item", -2000, 4},
        {"far past the first item", 2000, 0},
    };
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.name);
        dragSideways(drag.dx);
        EXPECT_EQ(flow->getFocusIndex(), drag.focus);
        EXPECT_EQ(flow->getItem(drag.focus)->getPosition(), Point(150, 100));
    }
    // Five drags give four entries, because the second one ends on the item that already had the
    // focus.
    EXPECT_EQ(source.focused, (std::vector<unsigned>{1, 3, 4, 0}));
}

TEST_F(FTinyCoverFlowTest, ItsChildrenAreClippedToItsBox) {
    engine::Renderer renderer(640, 960);
    director()->setRenderer(&renderer);
    FTinyCoverFlow* flow = makeFlow(nullptr);
    engine::LayerColor* wide = engine::LayerColor::create(engine::Color4B(0, 255, 0, 255), 500, 50);
    wide->setPosition(-100, 75);  // world (70, 455)-(570, 505)
    flow->addChild(wide);
    director()->step(kFrame);
    // Stage y counts up from the bottom and pixel rows count down from the top, so y = 480 is row
    // 479.
    auto at = [&](int x, int y) { return renderer.pixelAt(x, 959 - y); };
    EXPECT_EQ(at(200, 480), engine::Color4B(0, 255, 0, 255));
    EXPECT_EQ(at(469, 480), engine::Color4B(0, 255, 0, 255));
    // The layer covers both black points; they lie just outside the flow's box, which spans x =
    // 170 to 470.
    EXPECT_EQ(at(471, 480), engine::Color4B(0, 0, 0, 255));
    EXPECT_EQ(at(160, 480), engine::Color4B(0, 0, 0, 255));
}

}  // namespace
