/*
 * Checks when a menu item keeps a touch from what lies beneath it. The fixture stacks a menu with
 * one item over a full-screen probe, so a tap shows up either in the recorder or in the probe's
 * count.
 */
#include "WidgetTestSupport.h"
#include "framework/widgets/VisibleSwallowMenu.h"

namespace {

using engine::Point;
using widgettest::ClickRecorder;

class VisibleSwallowMenuTest : public widgettest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        probe = addProbe();
        menu = VisibleSwallowMenu::create();
        item = makeItem(recorder, Point(200, 300));
        menu->addChild(item);
        scene()->addChild(menu);
    }

    ClickRecorder recorder;
    widgettest::TouchProbe* probe = nullptr;
    VisibleSwallowMenu* menu = nullptr;
    engine::MenuItem* item = nullptr;
};

TEST_F(VisibleSwallowMenuTest, OnlyAFullyOpaqueItemTakesTheTouch) {
    const struct {
        uint8_t opacity;
        bool itemTakesIt;
    } cases[] = {{255, true}, {254, false}, {128, false}, {0, false}};
    for (const auto& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.opacity));
        // The cases share one recorder and one probe, so both counts restart here; otherwise the
        // click made at 255 would still be counted at 254.
        recorder.senders.clear();
        probe->touchesSeen = 0;
        item->setOpacity(test.opacity);
        tap(Point(200, 300));
        EXPECT_EQ(recorder.clicksOf(item), test.itemTakesIt ? 1u : 0u);
        EXPECT_EQ(probe->touchesSeen, test.itemTakesIt ? 0 : 1);
    }
}

TEST_F(VisibleSwallowMenuTest, ATouchBesideTheItemsGoesThrough) {
    // The item spans 150 to 250 by 270 to 330, so this point misses it.
    tap(Point(500, 800));
    EXPECT_EQ(probe->touchesSeen, 1);
}

TEST_F(VisibleSwallowMenuTest, AHiddenMenuLetsTheTouchThrough) {
    menu->setVisible(false);
    tap(Point(200, 300));
    EXPECT_TRUE(recorder.senders.empty());
    EXPECT_EQ(probe->touchesSeen, 1);
}

}  // namespace
