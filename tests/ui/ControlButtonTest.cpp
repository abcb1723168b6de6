/*
 * Drives a ControlButton with simulated touches and checks which events it sends and how its
 * background, title, size and scale follow its state. SetUp puts an EventLog and a button on the
 * scene and registers the log for the touch events, so whatever a test does to the button comes
 * back as entries in log->events. Tests that go through several cases clear that list before each
 * one. The zoom takes time, so the scale is read only after runFrames has stepped the director.
 */
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ControlButton.h"

namespace {

using engine::ControlButton;
using engine::ControlEvent;
using engine::ControlState;
using engine::Point;
using engine::Ref;
using engine::Scale9Sprite;
using engine::Size;

// Records every event a control sends, with its sender.
class EventLog : public engine::Layer {
public:
    static EventLog* create() { return engine::create<EventLog>(&EventLog::init); }
    void onEvent(Ref* sender, ControlEvent event) {
        senders.push_back(sender);
        events.push_back(event);
    }
    std::vector<Ref*> senders;
    std::vector<ControlEvent> events;
};

// One registration covers this whole mask; a single event can later be taken out of it without
// touching the rest.
constexpr ControlEvent kAllEvents = ControlEvent::TouchDown | ControlEvent::DragInside |
                                    ControlEvent::DragOutside | ControlEvent::DragEnter |
                                    ControlEvent::DragExit | ControlEvent::TouchUpInside |
                                    ControlEvent::TouchUpOutside | ControlEvent::TouchCancel;

// A 200 x 80 button centred at (320, 480): its box is [220, 420] x [440, 520].
class ControlButtonTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        log = EventLog::create();
        scene()->addChild(log);
        normal = Scale9Sprite::create(writePicture("button.png", 30, 30));
        highlighted = Scale9Sprite::create(writePicture("button-down.png", 30, 30));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null button.
        ASSERT_NE(normal, nullptr);
        button = ControlButton::create(normal);
        button->setBackgroundSpriteForState(highlighted, ControlState::Highlighted);
        button->setPreferredSize(Size(200, 80));
        button->setPosition(Point(320, 480));
        button->addTargetWithActionForControlEvents(log, &EventLog::onEvent, kAllEvents);
        scene()->addChild(button);
    }

    // Plain pointers that own nothing: the scene keeps the log and the button alive as its
    // children.
    EventLog* log = nullptr;
    Scale9Sprite* normal = nullptr;
    Scale9Sprite* highlighted = nullptr;
    ControlButton* button = nullptr;
};

TEST_F(ControlButtonTest, PressedOnlyWhenTheTouchEndsInside) {
    struct Case {
        const char* name;
        Point begin;
        std::vector<Point> moves;
        Point end;
        std::vector<ControlEvent> expected;
    };
    // The first move across an edge reports the crossing instead of a drag. In "drag out", (320,
    // 600) lies above the top edge at 520 and gives DragExit, and only the next move gives
    // DragOutside. In "drag out and back", x = 500 is past the right edge at 420, and the return
    // gives DragEnter with no DragInside. A touch that begins at x = 100 is not the button's, so
    // moving onto it later sends nothing.
    const std::vector<Case> cases = {
        {"tap", {320, 480}, {}, {320, 480}, {ControlEvent::TouchDown, ControlEvent::TouchUpInside}},
        {"tap on the edge",
         {220, 440},
         {},
         {220, 440},
         {ControlEvent::TouchDown, ControlEvent::TouchUpInside}},
        {"move inside",
         {300, 470},
         {{340, 490}},
         {340, 490},
         {ControlEvent::TouchDown, ControlEvent::DragInside, ControlEvent::TouchUpInside}},
        {"drag out",
         {320, 480},
         {{320, 600}, {320, 650}},
         {320, 650},
         {ControlEvent::TouchDown, ControlEvent::DragExit, ControlEvent::DragOutside,
          ControlEvent::TouchUpOutside}},
        {"drag out and back",
         {320, 480},
         {{500, 480}, {330, 470}},
         {330, 470},
         {ControlEvent::TouchDown, ControlEvent::DragExit, ControlEvent::DragEnter,
          ControlEvent::TouchUpInside}},
        {"begins outside", {100, 480}, {{320, 480}}, {320, 480}, {}},
    };
    for (const Case& c : cases) {
        // Only the events are cleared; the senders pile up over the cases, so the check after the
        // loop sees the sender of the very first event.
        log->events.clear();
        press(c.begin);
        for (const Point& at : c.moves) {
            move(at);
        }
        release(c.end);
        EXPECT_EQ(log->events, c.expected) << c.name;
        EXPECT_FALSE(button->isHighlighted()) << c.name;
    }
    EXPECT_EQ(log->senders.front(), button);
}

TEST_F(ControlButtonTest, NoTouchesWhileDisabledOrHidden) {
    engine::Layer* parent = engine::Layer::create();
    scene()->addChild(parent);
    // Removing the button drops the scene's reference, so this one keeps it alive until the new
    // parent takes it.
    engine::RefPtr<ControlButton> keep(button);
    button->removeFromParent();
    parent->addChild(button);
    struct Case {
        const char* name;
        bool enabled;
        bool visible;
        bool parentVisible;
        bool pressed;
    };
    const Case cases[] = {
        {"shown", true, true, true, true},
        {"disabled", false, true, true, false},
        {"hidden", true, false, true, false},
        {"parent hidden", true, true, false, false},
    };
    for (const Case& c : cases) {
        button->setEnabled(c.enabled);
        button->setVisible(c.visible);
        parent->setVisible(c.parentVisible);
        // Cleared after the setters, so that only the tap can fill the log.
        log->events.clear();
        tap(Point(320, 480));
        EXPECT_EQ(!log->events.empty(), c.pressed) << c.name;
    }
}

// Each background is compared both by identity and by visibility, since the two sprites exist side
// by side and exactly one may show.
TEST_F(ControlButtonTest, HighlightShowsItsBackgroundAndZooms) {
    EXPECT_EQ(button->getBackgroundSprite(), normal);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(highlighted->isVisible());
    press(Point(320, 480));
    EXPECT_EQ(button->getState(), ControlState::Highlighted);
    EXPECT_EQ(button->getBackgroundSprite(), highlighted);
    EXPECT_TRUE(highlighted->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // Five frames are about 0.083 seconds, enough for the zoom to reach its end value in either
    // direction.
    runFrames(5);
    EXPECT_FLOAT_EQ(button->getScale(), 1.1f);
    release(Point(320, 480));
    runFrames(5);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(button->getBackgroundSprite(), normal);

    button->setZoomOnTouchDown(false);
    press(Point(320, 480));
    // The same wait as with the zoom on, so a zoom that still started would show in the scale.
    runFrames(5);
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    release(Point(320, 480));

    // A state without a background of its own shows the normal one.
    button->setEnabled(false);
    EXPECT_EQ(button->getBackgroundSprite(), normal);
}

TEST_F(ControlButtonTest, SizeFollowsPreferredSizeAndTitle) {
    EXPECT_EQ(button->getContentSize(), Size(200, 80));
    EXPECT_EQ(normal->getContentSize(), Size(200, 80));
    // The background sits in the middle of the button: half of 200 x 80 is (100, 40).
    EXPECT_EQ(normal->getPosition(), Point(100, 40));
    // A title wider than the preferred size widens the button by the margins.
    button->setTitleForState(std::string(40, 'W'), ControlState::Normal);
    float titleWidth = button->getTitleLabel()->getContentSize().width;
    // Guards the next check: with a title of 200 or less the preferred width could decide the size
    // instead.
    ASSERT_GT(titleWidth, 200);
    // The 48 is for both sides together; with the label centred, that leaves 24 on each.
    EXPECT_FLOAT_EQ(button->getContentSize().width, titleWidth + 48);
    EXPECT_EQ(button->getTitleLabel()->getPosition().x, button->getContentSize().width / 2);
    // Titles per state, falling back to the normal one.
    button->setTitleForState("down", ControlState::Highlighted);
    press(Point(320, 480));
    EXPECT_EQ(button->getTitleLabel()->getString(), "down");
    release(Point(320, 480));
    // The long title returns although "down" was set later, so setting one state's title leaves
    // the others alone.
    EXPECT_EQ(button->getTitleLabel()->getString(), std::string(40, 'W'));
}

TEST_F(ControlButtonTest, EventsSentByCode) {
    // No touch is involved here: the event goes straight to the registered handlers, with the
    // button as sender.
    button->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(log->events, std::vector<ControlEvent>{ControlEvent::TouchUpInside});
    EXPECT_EQ(log->senders, std::vector<Ref*>{button});
    // Several events at once arrive one by one; a removed registration receives nothing more.
    log->events.clear();
    button->sendActionsForControlEvents(ControlEvent::TouchDown | ControlEvent::TouchUpInside);
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(log->events, (std::vector<ControlEvent>{ControlEvent::TouchDown, ControlEvent::TouchUpInside}));
    // This handler is a new object with the same target and method as the registered one, so the
    // match is by content. Only TouchUpInside leaves the mask, which is why TouchDown still
    // arrives below.
    button->removeTargetWithActionForControlEvents(ControlButton::ActionHandler(log, &EventLog::onEvent),
                                                   ControlEvent::TouchUpInside);
    log->events.clear();
    button->sendActionsForControlEvents(ControlEvent::TouchDown | ControlEvent::TouchUpInside);
    EXPECT_EQ(log->events, std::vector<ControlEvent>{ControlEvent::TouchDown});
}

TEST_F(ControlButtonTest, NeedsABackground) {
    // Without a background, create gives null instead of a button that has nothing to show.
    EXPECT_EQ(ControlButton::create(nullptr), nullptr);
}

}  // namespace
