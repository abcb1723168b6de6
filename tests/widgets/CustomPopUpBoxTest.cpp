/*
 * Checks CustomPopUpBox as a modal box: its layout, the touches it blocks, and what hiding,
 * disabling and new handlers or words do. The fixture puts a touch probe and a screen button into
 * the scene beside the box, so each tap can be traced to a box button (recorder), the screen
 * button (screenRecorder) or the probe. showOKBox and showDecideBox build a box, add it to the
 * scene and keep its items in okItem, leftItem and rightItem for the test to tap.
 */
#include "WidgetTestSupport.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Scale9Sprite.h"
#include "framework/widgets/CustomPopUpBox.h"

namespace {

using engine::Point;
using engine::Size;
using widgettest::ClickRecorder;

// The box takes its colour and its opacity of 200 from this one value.
const engine::Color4B kMask(0, 0, 0, 200);
const engine::Color3B kButtonWord(42, 76, 0);

// Boxes as the screens build them: a 580 x 300 background centred on the screen, so it covers
// (30, 330)-(610, 630), and buttons of 100 x 60.
class CustomPopUpBoxTest : public widgettest::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        probe = addProbe();
        // A menu of the screen below, at the engine's menu priority.
        engine::Menu* screenMenu = engine::Menu::create();
        // Lies below the background, which starts at y = 330, so a tap here misses the box's
        // picture and shows whether the box blocks the rest of the screen.
        screenButton = makeItem(screenRecorder, Point(320, 100));
        screenMenu->addChild(screenButton);
        scene()->addChild(screenMenu);
    }

    static engine::Scale9Sprite* background() {
        engine::Scale9Sprite* sprite = engine::Scale9Sprite::create();
        sprite->setContentSize(Size(580, 300));
        return sprite;
    }
    static engine::Label* word(const char* text) { return engine::Label::create(text, "Helvetica", 30); }
    // The buttons of both kinds of box report to the same recorder, and the sender tells them
    // apart.
    engine::MenuItem* button() { return makeItem(recorder, Point()); }

    CustomPopUpBox* showOKBox() {
        // Each call makes a new item, so okItem means the button of the box shown last.
        okItem = button();
        CustomPopUpBox* box =
            CustomPopUpBox::createOKBox(kMask, background(), word("message"), okItem, word("OK"));
        box->setTouchPriority(-140);
        scene()->addChild(box, 150);
        return box;
    }
    CustomPopUpBox* showDecideBox() {
        leftItem = button();
        rightItem = button();
        CustomPopUpBox* box = CustomPopUpBox::createDecideBox(kMask, background(), word("delete?"), leftItem,
                                                              word("delete"), rightItem, word("cancel"));
        box->setTouchPriority(-140);
        scene()->addChild(box, 150);
        return box;
    }
    // Takes the middle in the node's own coordinates and converts it, so the result holds whatever
    // the node's anchor or parent.
    static Point worldCentre(const engine::Node* node) {
        const Size& size = node->getContentSize();
        return node->convertToWorldSpace(Point(size.width / 2, size.height / 2));
    }

    ClickRecorder recorder;
    ClickRecorder screenRecorder;
    widgettest::TouchProbe* probe = nullptr;
    engine::MenuItem* screenButton = nullptr;
    engine::MenuItem* okItem = nullptr;
    engine::MenuItem* leftItem = nullptr;
    engine::MenuItem* rightItem = nullptr;
};

TEST_F(CustomPopUpBoxTest, OKBoxLayout) {
    CustomPopUpBox* box = showOKBox();
    EXPECT_EQ(box->getContentSize(), Size(640, 960));
    EXPECT_EQ(box->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(box->getOpacity(), 200);
    EXPECT_EQ(box->getBackground()->getPosition(), Point(320, 480));

    // The message is the background's first child; the tests rely on that order to find it.
    auto* message = dynamic_cast<engine::Label*>(box->getBackground()->getChildren().front());
    ASSERT_NE(message, nullptr);
    // Half of the 580 width and two thirds of the 300 height, measured from the background's lower
    // left corner.
    EXPECT_EQ(message->getPosition(), Point(290, 200));
    EXPECT_EQ(message->getColor(), engine::Color3B::black());

    EXPECT_EQ(okItem->getParent(), box->getButtonMenu());
    EXPECT_EQ(box->getButtonMenu()->getParent(), box->getBackground());
    // 3 * 300 / 14 is about 64.3 above the background's lower edge, and 290 is the middle of its
    // width.
    EXPECT_FLOAT_EQ(okItem->getPositionY(), 3 * 300.0f / 14);
    EXPECT_FLOAT_EQ(okItem->getPositionX(), 290);
    auto* okWord = dynamic_cast<engine::Label*>(okItem->getChildren().front());
    ASSERT_NE(okWord, nullptr);
    EXPECT_EQ(okWord->getPosition(), Point(50, 30));
    EXPECT_EQ(okWord->getColor(), kButtonWord);
}

TEST_F(CustomPopUpBoxTest, DecideBoxLayout) {
    showDecideBox();
    // The factory widens each 100-wide button to half the background, 580 / 2 = 290, and keeps its
    // height.
    EXPECT_EQ(leftItem->getContentSize(), Size(290, 60));
    EXPECT_EQ(rightItem->getContentSize(), Size(290, 60));
    // The left item's centre is at about 165.7 and the right one's at 435. At 290 wide they reach
    // from 20.7 to 310.7 and from 290 to 580, so they share the strip from 290 to 310.7.
    EXPECT_FLOAT_EQ(leftItem->getPositionX(), 2 * 580.0f / 7);
    EXPECT_FLOAT_EQ(rightItem->getPositionX(), 21 * 580.0f / 28);
    EXPECT_FLOAT_EQ(leftItem->getPositionY(), 3 * 300.0f / 14);
    EXPECT_FLOAT_EQ(rightItem->getPositionY(), 3 * 300.0f / 14);
    // Decides which item gets a tap in the shared strip; the tap at x = 300 below depends on it.
    EXPECT_EQ(leftItem->getZOrder(), rightItem->getZOrder() + 1);
    for (engine::MenuItem* item : {leftItem, rightItem}) {
        auto* label = dynamic_cast<engine::Label*>(item->getChildren().front());
        ASSERT_NE(label, nullptr);
        // The middle of the widened item, 290 / 2, not of the button as it was passed in.
        EXPECT_EQ(label->getPosition(), Point(145, 30));
        EXPECT_EQ(label->getColor(), kButtonWord);
    }
    // Where the widened items overlap, the left one is on top.
    Point overlap = leftItem->getParent()->convertToWorldSpace(Point(300, 3 * 300.0f / 14));
    tap(overlap);
    EXPECT_EQ(recorder.senders, std::vector<engine::Ref*>{leftItem});
}

TEST_F(CustomPopUpBoxTest, AVisibleBoxBlocksEveryTouchButItsButtons) {
    CustomPopUpBox* box = showOKBox();
    // The screen button, a corner, the middle of the background and the opposite corner. The OK
    // button's centre is at (320, 394.3) in the world and it is 60 high, so none of these points
    // touches it.
    for (Point at : {Point(320, 100), Point(5, 5), Point(320, 480), Point(635, 955)}) {
        tap(at);
    }
    EXPECT_EQ(probe->touchesSeen, 0);
    EXPECT_TRUE(screenRecorder.senders.empty());
    EXPECT_EQ(touches()->priorityOf(box), -140);
    // The menu's priority is one lower than the box's, so it is asked first. With the order
    // reversed, the box would swallow the touches meant for its own buttons.
    EXPECT_EQ(touches()->priorityOf(box->getButtonMenu()), -141);

    tap(worldCentre(okItem));
    EXPECT_EQ(recorder.senders, std::vector<engine::Ref*>{okItem});
    EXPECT_EQ(probe->touchesSeen, 0);
}

TEST_F(CustomPopUpBoxTest, AHiddenBoxLetsTouchesPassAndItsButtonsRest) {
    CustomPopUpBox* box = showOKBox();
    box->setVisible(false);
    // The item's own flag is off, not just that of the box above it.
    EXPECT_FALSE(okItem->isVisible());
    tap(Point(320, 100));
    EXPECT_EQ(screenRecorder.senders, std::vector<engine::Ref*>{screenButton});
    tap(worldCentre(okItem));
    EXPECT_TRUE(recorder.senders.empty());
    // One touch in all: the screen button took the first tap, and the second met no active button
    // and went through.
    EXPECT_EQ(probe->touchesSeen, 1);

    box->setVisible(true);
    EXPECT_TRUE(okItem->isVisible());
    tap(worldCentre(okItem));
    EXPECT_EQ(recorder.senders, std::vector<engine::Ref*>{okItem});
}

TEST_F(CustomPopUpBoxTest, DecideEnabledSwitchesBothDecideButtonsAndLeavesOK) {
    CustomPopUpBox* decide = showDecideBox();
    decide->setDecideEnabled(false);
    EXPECT_FALSE(leftItem->isEnabled());
    EXPECT_FALSE(rightItem->isEnabled());
    tap(worldCentre(leftItem));
    tap(worldCentre(rightItem));
    EXPECT_TRUE(recorder.senders.empty());
    // Disabled buttons don't open a hole: the box still takes the taps made on them.
    EXPECT_EQ(probe->touchesSeen, 0);
    decide->setVisible(false);

    CustomPopUpBox* ok = showOKBox();
    // An OK box has no decide buttons, so this call must find nothing to switch and leave the OK
    // button alone.
    ok->setDecideEnabled(false);
    EXPECT_TRUE(okItem->isEnabled());
    ok->setOKEnabled(false);
    EXPECT_FALSE(okItem->isEnabled());
}

TEST_F(CustomPopUpBoxTest, TheLeftSelectorReplacesTheLeftHandlerOnly) {
    CustomPopUpBox* box = showDecideBox();
    // A second recorder, so that a tap reaching the old left handler would show up in recorder
    // instead.
    ClickRecorder confirm;
    box->setDecideButtonLeftSelector(confirm.handler());
    tap(worldCentre(leftItem));
    tap(worldCentre(rightItem));
    EXPECT_EQ(confirm.senders, std::vector<engine::Ref*>{leftItem});
    EXPECT_EQ(recorder.senders, std::vector<engine::Ref*>{rightItem});
}

TEST_F(CustomPopUpBoxTest, WordsReachTheirLabels) {
    CustomPopUpBox* ok = showOKBox();
    // Both setters act on a box that is already built, through the labels given to the factory.
    ok->setMessage("line one\nline two");
    ok->setOKButtonWord("sure");
    auto* message = dynamic_cast<engine::Label*>(ok->getBackground()->getChildren().front());
    EXPECT_EQ(message->getString(), "line one\nline two");
    EXPECT_EQ(dynamic_cast<engine::Label*>(okItem->getChildren().front())->getString(), "sure");

    showDecideBox()->setDecideLeftButtonWord("remove");
    EXPECT_EQ(dynamic_cast<engine::Label*>(leftItem->getChildren().front())->getString(), "remove");
}

TEST_F(CustomPopUpBoxTest, AnEmptiedBoxCanStillBeHiddenAndShown) {
    // Screens remove a finished box's children and keep the box attached.
    CustomPopUpBox* box = showOKBox();
    // The background, menu and items go with this, and a frame passes before the box is used
    // again. The calls below must cope without those parts.
    box->removeAllChildren();
    runFrames(1);
    box->setVisible(false);
    box->setVisible(true);
    box->setOKEnabled(false);
    tap(Point(320, 100));
    // An emptied box that is visible still blocks touches; only hiding it would let them pass.
    EXPECT_TRUE(screenRecorder.senders.empty());
}

TEST_F(CustomPopUpBoxTest, MissingPartsGiveNoBox) {
    // The three calls leave out the background, the button and the message in turn, and each must
    // answer null rather than a partly built box.
    EXPECT_EQ(CustomPopUpBox::createOKBox(kMask, nullptr, word("m"), button(), word("OK")), nullptr);
    EXPECT_EQ(CustomPopUpBox::createOKBox(kMask, background(), word("m"), nullptr, word("OK")), nullptr);
    EXPECT_EQ(CustomPopUpBox::createDecideBox(kMask, background(), nullptr, button(), word("a"), button(),
                                              word("b")),
              nullptr);
}

}  // namespace
