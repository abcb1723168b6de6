/*
 * Checks a menu that behaves like a row of tabs, with one item staying highlighted as the
 * switched-on one. The fixture adds two items, the first already selected, and a recorder notes
 * which items were clicked. The tests tap, drag or remove the menu in mid-touch, then compare the
 * clicks, the highlight and the switched-on item.
 */
#include "WidgetTestSupport.h"
#include "framework/widgets/MenuSwitch.h"

namespace {

using engine::Point;
using widgettest::ClickRecorder;

class MenuSwitchTest : public widgettest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        menu = MenuSwitch::create();
        first = makeItem(recorder, Point(100, 300));
        second = makeItem(recorder, Point(300, 300));
        // Must come before addChild, since the menu takes an item that is selected when added as
        // the switched-on one.
        first->selected();
        menu->addChild(first);
        menu->addChild(second);
        scene()->addChild(menu);
    }

    ClickRecorder recorder;
    MenuSwitch* menu = nullptr;
    engine::MenuItem* first = nullptr;
    engine::MenuItem* second = nullptr;
};

TEST_F(MenuSwitchTest, AnItemAddedWhileSelectedIsTheSwitchedOnItem) {
    EXPECT_EQ(menu->getSwitchedOnItem(), first);
    EXPECT_EQ(MenuSwitch::create()->getSwitchedOnItem(), nullptr);
}

TEST_F(MenuSwitchTest, RetappingTheSwitchedOnItemActivatesItAndKeepsTheHighlight) {
    tap(Point(100, 300));
    EXPECT_EQ(recorder.clicksOf(first), 1u);
    EXPECT_TRUE(first->isSelected());
    EXPECT_EQ(menu->getSwitchedOnItem(), first);
}

TEST_F(MenuSwitchTest, TappingAnotherItemMovesTheHighlight) {
    tap(Point(300, 300));
    EXPECT_EQ(recorder.clicksOf(second), 1u);
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(first->isSelected());
    EXPECT_EQ(menu->getSwitchedOnItem(), second);
}

TEST_F(MenuSwitchTest, TheTouchedItemIsNotHighlightedBeforeTheFingerLifts) {
    press(Point(300, 300));
    EXPECT_FALSE(second->isSelected());
    // Until the lift, the highlight stays with the old item.
    EXPECT_TRUE(first->isSelected());
    release(Point(300, 300));
}

TEST_F(MenuSwitchTest, ADragSwitchesNothingAndLeavesTheHighlightWhereItWas) {
    const struct {
        const char* name;
        Point downAt;
    } cases[] = {{"on the switched-on item", Point(100, 300)}, {"on another item", Point(300, 300)}};
    // Both drags use the same menu without a reset, which works because neither may change
    // anything.
    for (const auto& drag : cases) {
        SCOPED_TRACE(drag.name);
        press(drag.downAt);
        move(drag.downAt + Point(5, 0));
        // Ends 40 points above the centre, outside the item, which reaches 30 points up.
        move(drag.downAt + Point(0, 40));
        release(drag.downAt + Point(0, 40));
        EXPECT_TRUE(recorder.senders.empty());
        EXPECT_EQ(menu->getSwitchedOnItem(), first);
        EXPECT_TRUE(first->isSelected());
        EXPECT_FALSE(second->isSelected());
    }
}

TEST_F(MenuSwitchTest, LeavingTheStageMidTouchKeepsTheHighlight) {
    press(Point(100, 300));
    move(Point(100, 340));
    scene()->removeChild(menu, false);
    EXPECT_TRUE(first->isSelected());
    EXPECT_EQ(menu->getState(), engine::Menu::State::Waiting);
    // The finger was never lifted, so the open touch is ended by hand.
    touches()->cancelAllTouches();
}

}  // namespace
