/*
 * Checks the services a ScreenLayer gives its screens: the band in which content layers accept
 * touches, typed lookup of layout nodes, and the message box. ButtonScreen exposes these to the
 * tests and counts presses and closings, so a tap sent to the scene can be judged by what reached
 * the screen. Each test adds its own screen to the scene and runs a frame or more before tapping.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemLabel.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "screens/common/ScreenLayer.h"
#include "support/NodeSearch.h"
#include "support/ScreenFixture.h"

namespace {

// A screen with one tall button from y = 100 to 960 and one labelled node from its layout.
class ButtonScreen : public ScreenLayer {
public:
    // The button is 860 high and centred on 530, so it reaches from 530 - 430 = 100 to 530 + 430 =
    // 960. It covers both edges of the touch band, so a tap that misses was turned away by the
    // layer and not by the button's own size.
    explicit ButtonScreen(bool isContentLayer) : ScreenLayer(isContentLayer) {
        auto* caption = engine::Label::create("press", "Helvetica", 28);
        // The item reports to the base class's menuItemAction, and a press then arrives in the
        // OnClick override below.
        button = engine::MenuItemLabel::create(
            caption,
            engine::Handler<engine::Ref*>(static_cast<FBaseScene*>(this), &FBaseScene::menuItemAction));
        button->setContentSize(engine::Size(200, 860));
        button->setPosition(320, 530);
        addChild(engine::Menu::createWithItems({button}));
    }
    void OnClick(engine::Ref* sender) override {
        if (sender == button) {
            ++clicks;
        }
    }
    // Initialisation runs only if the layout could be loaded; either failure gives false.
    bool buildFrom(const std::string& layout) {
        return LoadFromBuffer(layout.data(), layout.size()) && InitFBase(false);
    }
    // The lookup is written in this file on purpose: a missing node is logged with the file that
    // asked for it, and a test looks for this file's name.
    template <class T>
    bool lookUp(T*& member, const char* name) {
        return REQUIRE_NODE(member, name);
    }

    void countClose() { ++closes; }

    engine::MenuItem* button = nullptr;
    int clicks = 0;
    int closes = 0;
};

class ScreenLayerTest : public ScreenFixture {};

TEST_F(ScreenLayerTest, ContentLayersTakePressesOnlyFromTouchesBegunInTheBand) {
    struct BandCase {
        bool isContentLayer;
        float y;
        bool pressed;
    };
    // The band includes its lower edge and excludes its upper one: 190 and 869 press, 189 and 870
    // do not. A layer that is not a content layer takes presses at 150 and 900, outside the band.
    const BandCase cases[] = {
        {true, 189, false}, {true, 190, true},  {true, 869, true},
        {true, 870, false}, {false, 150, true}, {false, 900, true},
    };
    for (const BandCase& band : cases) {
        SCOPED_TRACE(std::to_string(band.y) + (band.isContentLayer ? " content" : " whole screen"));
        // A new screen each round starts its count at 0, and removing it afterwards keeps an
        // earlier button from taking the next tap.
        auto screen = engine::RefPtr<ButtonScreen>::adopt(new ButtonScreen(band.isContentLayer));
        scene()->addChild(screen);
        runFrames(1);
        tap(engine::Point(320, band.y));
        EXPECT_EQ(screen->clicks, band.pressed ? 1 : 0);
        screen->removeFromParentAndCleanup(true);
    }
}

TEST_F(ScreenLayerTest, RequiredNodesAreTypedAndAMissingOneIsLoggedWhereItWasAsked) {
    auto screen = engine::RefPtr<ButtonScreen>::adopt(new ButtonScreen(true));
    ASSERT_TRUE(
        screen->buildFrom("<Screen><Layer><title Type=\"LabelTTF\" Text=\"Hi\"/><panel "
                          "Type=\"LayerColor\"/></Layer></Screen>"));
    engine::Label* title = nullptr;
    EXPECT_TRUE(screen->lookUp(title, "title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Hi");

    // The node "panel" exists but is a LayerColor, so asking for a Label must fail just as a
    // missing name does, with the pointer left null.
    engine::Label* wrongType = nullptr;
    EXPECT_FALSE(screen->lookUp(wrongType, "panel"));
    EXPECT_EQ(wrongType, nullptr);
    engine::Node* missing = nullptr;
    EXPECT_FALSE(screen->lookUp(missing, "nowhere"));
    ASSERT_TRUE(logContains("nowhere"));
    EXPECT_TRUE(logContains("ScreenLayerTest.cpp"));
}

TEST_F(ScreenLayerTest, MessageBoxShowsTheTextAndItsButtonClosesIt) {
    auto screen = engine::RefPtr<ButtonScreen>::adopt(new ButtonScreen(false));
    scene()->addChild(screen);
    // Two messages in a row: the second replaces the first, whose text may not be found anywhere
    // in the screen.
    screen->showMessage("第一");
    screen->showMessage("第二");
    runFrames(1);
    ASSERT_NE(screen->messageBox(), nullptr);
    EXPECT_TRUE(screentest::hasLabelWithText(screen->messageBox(), "第二"));
    EXPECT_FALSE(screentest::hasLabelWithText(screen, "第一"));
    EXPECT_TRUE(screentest::hasLabelWithText(screen->messageBox(), "確定"));

    // The point also lies over the tall button, which spans y 100 to 960, so a click count of 0
    // proves that the touch did not pass through.
    tap(engine::Point(320, 600));  // on the mask, above the button: the box stays and swallows it
    EXPECT_NE(screen->messageBox(), nullptr);
    EXPECT_EQ(screen->clicks, 0);
    auto* box = dynamic_cast<CustomPopUpBox*>(screen->messageBox());
    ASSERT_NE(box, nullptr);
    // The box sits in the middle of the screen.
    const engine::Node* background = box->getBackground();
    const engine::Size size = background->getContentSize();
    const engine::Point middle =
        background->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    EXPECT_FLOAT_EQ(middle.x, 320);
    EXPECT_FLOAT_EQ(middle.y, 480);
    ASSERT_EQ(box->getButtonMenu()->getChildren().size(), 1u);
    const engine::Node* okItem = box->getButtonMenu()->getChildren().front();
    // An item's position is given in its parent's space, so the parent converts it to the world
    // point that tap needs.
    tap(okItem->getParent()->convertToWorldSpace(okItem->getPosition()));
    EXPECT_EQ(screen->messageBox(), nullptr);
    EXPECT_FALSE(screentest::hasLabelWithText(screen, "第二"));
}

TEST_F(ScreenLayerTest, MessageBoxIsCentredAndItsWordsReadOnTheDarkBox) {
    auto screen = engine::RefPtr<ButtonScreen>::adopt(new ButtonScreen(false));
    scene()->addChild(screen);
    screen->showMessage("第一", engine::Handler<>(screen.get(), &ButtonScreen::countClose));
    runFrames(1);
    auto* box = dynamic_cast<CustomPopUpBox*>(screen->messageBox());
    ASSERT_NE(box, nullptr);
    const engine::Node* background = box->getBackground();
    const engine::Size size = background->getContentSize();
    const engine::Point centre =
        background->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
    EXPECT_NEAR(centre.x, 320, 0.5);
    EXPECT_NEAR(centre.y, 480, 0.5);
    // The cast gives both list elements the same type, without which the braced list would not
    // compile.
    for (const engine::Node* node : {background, static_cast<const engine::Node*>(box->getButtonMenu())}) {
        std::vector<const engine::Node*> pending{node};
        // Walks the tree with a stack of its own, visiting parents before children. The order has
        // no effect, since each label is checked by itself.
        while (!pending.empty()) {
            const engine::Node* next = pending.back();
            pending.pop_back();
            if (const auto* label = dynamic_cast<const engine::Label*>(next)) {
                EXPECT_EQ(label->getColor(), engine::Color3B(0xF2, 0xF4, 0xF8)) << label->getString();
            }
            pending.insert(pending.end(), next->getChildren().begin(), next->getChildren().end());
        }
    }
    const engine::Node* okItem = box->getButtonMenu()->getChildren().front();
    tap(okItem->getParent()->convertToWorldSpace(okItem->getPosition()));
    EXPECT_EQ(screen->messageBox(), nullptr);
    // The close handler ran once, on the press of the button, and not when the box was shown.
    EXPECT_EQ(screen->closes, 1);
}

}  // namespace
