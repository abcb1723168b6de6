/*
 * Checks a menu that judges a tap by how far the finger is from where it came down. The fixture
 * nests the menu in a layer on the stage and gives it one item at (200, 300), whose clicks go to a
 * recorder. The tests play finger paths and read the clicks, the highlight and the menu's state. A
 * touch probe added in some of them shows whether the touch also went on past the menu.
 */
#include "WidgetTestSupport.h"
#include "engine/scene/Layer.h"
#include "framework/widgets/MyMenu.h"

namespace {

using engine::Point;
using widgettest::ClickRecorder;

class MyMenuTest : public widgettest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        container = engine::Layer::create();
        scene()->addChild(container);
        menu = MyMenu::create();
        item = makeItem(recorder, Point(200, 300));
        menu->addChild(item);
        container->addChild(menu);
    }

    ClickRecorder recorder;
    engine::Layer* container = nullptr;
    MyMenu* menu = nullptr;
    engine::MenuItem* item = nullptr;
};

// One finger's way from touch-down to lift, and whether it should click the item.
struct FingerPath {
    const char* name;
    std::vector<Point> moves;  // after touching down at (200, 300)
    Point lift;
    bool activates;
};

TEST_F(MyMenuTest, ActivatesOnlyWhenTheFingerLiftsNearWhereItCameDown) {
    // These points all lie inside the item's box, so distance alone decides. What counts is where
    // the finger lifts, not how far it strayed, and exactly 20 still clicks. The diagonal is 15 on
    // each axis but about 21.2 in all, which is too far.
    const FingerPath paths[] = {
        {"tap", {}, Point(200, 300), true},
        {"out 25 and back to 10", {Point(215, 300), Point(225, 300), Point(210, 300)}, Point(210, 300), true},
        {"lifted 25 away", {Point(215, 300), Point(225, 300)}, Point(225, 300), false},
        {"lifted exactly at the detect distance", {Point(200, 320)}, Point(200, 320), true},
        {"diagonal past the distance", {Point(215, 315)}, Point(215, 315), false},
    };
    for (const FingerPath& path : paths) {
        SCOPED_TRACE(path.name);
        // The paths share one recorder, so earlier clicks must go first.
        recorder.senders.clear();
        press(Point(200, 300));
        for (const Point& to : path.moves) {
            move(to);
        }
        release(path.lift);
        EXPECT_EQ(recorder.clicksOf(item), path.activates ? 1u : 0u);
        EXPECT_FALSE(item->isSelected());
        EXPECT_EQ(menu->getState(), engine::Menu::State::Waiting);
    }
}

TEST_F(MyMenuTest, HighlightFollowsTheDistanceFromTheTouchDown) {
    press(Point(200, 300));
    EXPECT_TRUE(item->isSelected());
    move(Point(230, 300));
    // 30 points away is past the distance of 20; coming back to 5 lights the item again.
    EXPECT_FALSE(item->isSelected());
    move(Point(205, 300));
    EXPECT_TRUE(item->isSelected());
    release(Point(205, 300));
}

TEST_F(MyMenuTest, DetectDistanceIsAdjustable) {
    EXPECT_FLOAT_EQ(menu->getDetectDistance(), 20.0f);
    menu->setDetectDistance(40);
    press(Point(200, 300));
    move(Point(235, 300));
    // 35 points would be too far at the default 20 but is within 40.
    release(Point(235, 300));
    EXPECT_EQ(recorder.clicksOf(item), 1u);
}

TEST_F(MyMenuTest, AHiddenParentDoesNotDisableTheItems) {
    container->setVisible(false);
    tap(Point(200, 300));
    EXPECT_EQ(recorder.clicksOf(item), 1u);

    // The container is still hidden here, so the second tap has both the menu and its parent
    // hidden.
    menu->setVisible(false);
    tap(Point(200, 300));
    EXPECT_EQ(recorder.clicksOf(item), 2u);
}

TEST_F(MyMenuTest, HiddenOrDisabledItemsAndEmptySpotsDeclineTheTouch) {
    widgettest::TouchProbe* probe = addProbe();
    tap(Point(400, 700));
    EXPECT_EQ(probe->touchesSeen, 1);

    item->setVisible(false);
    tap(Point(200, 300));
    item->setVisible(true);
    item->setEnabled(false);
    tap(Point(200, 300));
    EXPECT_EQ(recorder.senders.size(), 0u);
    // One touch for the empty spot, one for the hidden item and one for the disabled item.
    EXPECT_EQ(probe->touchesSeen, 3);
}

TEST_F(MyMenuTest, LetsTheTouchThroughUntilItSwallows) {
    // A list's buttons must not keep the touch from the scroll view behind them.
    widgettest::TouchProbe* probe = addProbe();
    tap(Point(200, 300));
    EXPECT_EQ(recorder.clicksOf(item), 1u);
    EXPECT_EQ(probe->touchesSeen, 1);

    menu->setSwallowTouches(true);
    tap(Point(200, 300));
    EXPECT_EQ(recorder.clicksOf(item), 2u);
    // The count stays at 1 because the second tap stopped at the menu.
    EXPECT_EQ(probe->touchesSeen, 1);
}

TEST_F(MyMenuTest, LeavingTheStageEndsTrackingAndUnregisters) {
    press(Point(200, 300));
    container->removeChild(menu, false);
    EXPECT_EQ(menu->getState(), engine::Menu::State::Waiting);
    EXPECT_FALSE(item->isSelected());
    EXPECT_FALSE(touches()->isRegistered(menu));
    // No release was sent, so the open touch is cancelled here.
    touches()->cancelAllTouches();
}

TEST_F(MyMenuTest, ContentSizeIsTheBoxAroundTheChildren) {
    MyMenu* empty = MyMenu::create();
    empty->setContentSize(engine::Size(33, 44));
    // Without children, the size that was set is given back.
    EXPECT_EQ(empty->getContentSize(), engine::Size(33, 44));

    // Item boxes: (150, 270)-(250, 330) and, with anchor (0, 0), (400, 100)-(450.5, 120).
    engine::MenuItem* second = engine::MenuItem::create();
    second->setAnchorPoint(Point(0, 0));
    second->setContentSize(engine::Size(50.5f, 20));
    second->setPosition(400, 100);
    menu->addChild(second);
    // The box around both items is (150, 100)-(450.5, 330). Its width of 300.5 comes out as 301,
    // and its height is 230.
    EXPECT_EQ(menu->getContentSize(), engine::Size(301, 230));
}

}  // namespace
