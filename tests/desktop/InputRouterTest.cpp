/*
 * Feeds front-end events to InputRouter and checks what reaches the engine: touches, the back key,
 * wheel scrolling, typed text and the play/pause key. The basic fixture sets up the shared
 * Director with a frame half the size of the design and registers a touch recorder, and its tests
 * hand events straight to the router. The wheel fixture adds a running scene with scroll views and
 * sends its events through the headless front end. The Director outlives each test, so TearDown
 * has to clear the delegates and restore the frame size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "desktop/frontend/HeadlessFrontEnd.h"
#include "desktop/frontend/InputRouter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPictures.h"

namespace {

using desktop::FrontEndEvent;
using Kind = FrontEndEvent::Kind;

// Records the touches that reach it, in design coordinates.
class TouchRecorder : public engine::Ref, public engine::TouchDelegate {
public:
    bool onTouchBegan(engine::Touch* touch) override {
        events.push_back({'b', touch->getLocation()});
        // Takes the touch, so that its later phases are recorded as well.
        return true;
    }
    void onTouchMoved(engine::Touch* touch) override { events.push_back({'m', touch->getLocation()}); }
    void onTouchEnded(engine::Touch* touch) override { events.push_back({'e', touch->getLocation()}); }
    void onTouchCancelled(engine::Touch* touch) override { events.push_back({'c', touch->getLocation()}); }

    struct Event {
        char phase;
        engine::Point location;
    };
    std::vector<Event> events;
};

class BackKeyRecorder : public engine::Ref, public engine::KeypadDelegate {
public:
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

class VideoCover : public desktop::BackKeyInterceptor {
public:
    // Answers true once per showing: when showing is true, the assignment yields false and the
    // negation makes it true, with the cover now closed. When it is already false, the && stops
    // early and the result is false.
    bool interceptBackKey() override { return showing && !(showing = false); }
    bool showing = true;
};

class InputRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director* director = engine::Director::getInstance();
        // The frame is half the design in both directions and its y runs down, while the design's
        // y runs up. A frame point (x, y) therefore becomes (2x, 960 - 2y).
        director->setFrameSize(engine::Size(320, 480));
        director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ExactFit);
        recorder = engine::RefPtr<TouchRecorder>(new TouchRecorder());
        // Drops the reference from new, leaving the RefPtr as the owner.
        recorder->release();
        director->getTouchDispatcher()->addTargetedDelegate(recorder.get(), 0, true);
    }
    void TearDown() override {
        engine::Director* director = engine::Director::getInstance();
        // The dispatcher belongs to the shared Director, so the recorder is taken out before the
        // fixture destroys it.
        director->getTouchDispatcher()->removeAllDelegates();
        director->reset();
        director->setFrameSize(engine::Size(640, 960));
    }

    // Declared before the router, which is constructed with it.
    desktop::AppLifecycle lifecycle;
    desktop::InputRouter router{lifecycle};
    engine::RefPtr<TouchRecorder> recorder;
};

TEST_F(InputRouterTest, MouseBecomesOneTouchInDesignCoordinates) {
    router.handle(FrontEndEvent::at(Kind::Drag, {10, 10}));  // no button down: nothing
    router.handle(FrontEndEvent::at(Kind::Press, {160, 240}));
    router.handle(FrontEndEvent::at(Kind::Drag, {170, 230}));
    router.handle(FrontEndEvent::at(Kind::Release, {170, 230}));
    router.handle(FrontEndEvent::at(Kind::Release, {170, 230}));  // a second release: nothing
    ASSERT_EQ(recorder->events.size(), 3u);
    EXPECT_EQ(recorder->events[0].phase, 'b');
    // Frame (160, 240) gives 2 * 160 = 320 and 960 - 2 * 240 = 480.
    EXPECT_EQ(recorder->events[0].location, engine::Point(320, 480));
    EXPECT_EQ(recorder->events[1].phase, 'm');
    // Moving up by 10 frame pixels raises the design y by 20: 960 - 2 * 230 = 500.
    EXPECT_EQ(recorder->events[1].location, engine::Point(340, 500));
    EXPECT_EQ(recorder->events[2].phase, 'e');
    EXPECT_FALSE(router.isPressed());
}

TEST_F(InputRouterTest, PressWithoutReleaseAndMinimiseCancelTheHangingTouch) {
    router.handle(FrontEndEvent::at(Kind::Press, {10, 10}));
    router.handle(FrontEndEvent::at(Kind::Press, {20, 20}));  // the release got lost outside the window
    router.handle(FrontEndEvent::key(Kind::Minimise));
    // The four phases are began, cancelled, began, cancelled: the second press cancels the first
    // touch before starting its own, and minimising cancels that one.
    ASSERT_EQ(recorder->events.size(), 4u);
    EXPECT_EQ(recorder->events[1].phase, 'c');
    EXPECT_EQ(recorder->events[2].phase, 'b');
    EXPECT_EQ(recorder->events[3].phase, 'c');
    EXPECT_TRUE(lifecycle.isInBackground());
    router.handle(FrontEndEvent::at(Kind::Release, {20, 20}));
    EXPECT_EQ(recorder->events.size(), 4u) << "the touch ended with the minimising";
}

TEST_F(InputRouterTest, BackKeyFirstClosesWhatTheHostShows) {
    engine::RefPtr<BackKeyRecorder> screen(new BackKeyRecorder());
    screen->release();
    engine::Director::getInstance()->getKeypadDispatcher()->addDelegate(screen.get());
    VideoCover video;
    router.setBackKeyInterceptor(&video);
    router.handle(FrontEndEvent::key(Kind::Back));
    // The interceptor is asked before the keypad delegates, and its true answer ends the handling
    // of this key. On the second press it answers false, so the key goes on to the screen.
    EXPECT_FALSE(video.showing);
    EXPECT_EQ(screen->backs, 0) << "the key closed the video and went no further";
    router.handle(FrontEndEvent::key(Kind::Back));
    EXPECT_EQ(screen->backs, 1);
    // The screen is local to this test and TearDown clears only the touch delegates by name, so
    // the keypad delegates are removed here.
    engine::Director::getInstance()->getKeypadDispatcher()->removeAllDelegates();
}

class PlayPauseCounter : public desktop::PlayPauseListener {
public:
    void playPausePressed() override { ++presses; }
    int presses = 0;
};

// A running scene with a vertical list in the lower half of the design, a horizontal strip
// above it and, over the list, a hidden list that must not take the wheel. Input goes through
// the headless front end, as a script's does.
class InputRouterWheelTest : public InputRouterTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the views below are laid out for its design size and
        // frame.
        InputRouterTest::SetUp();
        scene = engine::RefPtr<engine::Scene>(engine::Scene::create());
        list = addView(engine::ScrollViewDirection::Vertical, {0, 0}, {640, 400}, {640, 1200});
        strip = addView(engine::ScrollViewDirection::Horizontal, {0, 600}, {640, 200}, {1600, 200});
        // Added after the list at the same place and size, so a search that ignored visibility
        // could pick this one.
        hidden = addView(engine::ScrollViewDirection::Vertical, {0, 0}, {640, 400}, {640, 1200});
        hidden->setVisible(false);
        // With y running up, the lowest offset shows the top of the content, and scrolling down
        // the list raises the offset.
        list->setContentOffset(list->minContainerOffset());  // the top of the list
        engine::Director::getInstance()->runWithScene(scene.get());
        engine::Director::getInstance()->step(0);  // the scene runs from the next frame on
        router.setPlayPauseListener(&counter);
    }
    engine::ScrollView* addView(engine::ScrollViewDirection direction, const engine::Point& at,
                                const engine::Size& view, const engine::Size& content) {
        engine::ScrollView* made = engine::ScrollView::create(view);
        made->setDirection(direction);
        made->setContentSize(content);
        made->setPosition(at);
        scene->addChild(made);
        return made;
    }
    // Frame pixels (320 x 480, y down) of a design point (640 x 960, y up).
    static engine::Point frameAt(float designX, float designY) { return {designX / 2, (960 - designY) / 2}; }
    // The injected event is pumped to the router at once, so its effects can be checked as soon as
    // this returns.
    void send(const FrontEndEvent& event) {
        frontEnd.inject(event);
        frontEnd.pumpEvents(router);
    }

    desktop::HeadlessFrontEnd frontEnd;
    PlayPauseCounter counter;
    engine::RefPtr<engine::Scene> scene;
    engine::ScrollView* list = nullptr;    // owned by the scene
    engine::ScrollView* strip = nullptr;   // owned by the scene
    engine::ScrollView* hidden = nullptr;  // owned by the scene
};

TEST_F(InputRouterWheelTest, TheWheelScrollsTheVisibleListUnderThePointerAlongItsDirection) {
    const float notch = engine::ScrollView::kWheelNotchDistance;
    const engine::Point top = list->minContainerOffset();
    struct WheelCase {
        const char* name;
        engine::Point framePoint;
        float notches;
        engine::Point listOffset;   // afterwards
        engine::Point stripOffset;  // afterwards
    };
    // The cases build on one another, since the offsets are not reset in between. The list goes
    // from the top to two notches down, back to one, then would pass the top by nine and is held
    // there. The strip's single notch from the fourth case is still expected in the fifth. Design
    // y 500 lies in the gap between the list, which ends at 400, and the strip, which starts at
    // 600.
    const WheelCase cases[] = {
        {"towards the user over the list: further down it",
         frameAt(320, 200),
         -2,
         top + engine::Point(0, 2 * notch),
         {0, 0}},
        {"away from the user: back up", frameAt(320, 200), 1, top + engine::Point(0, notch), {0, 0}},
        {"far away: stops at the top", frameAt(320, 200), 10, top, {0, 0}},
        {"over the strip: sideways", frameAt(320, 700), -1, top, {-notch, 0}},
        {"over nothing", frameAt(320, 500), -3, top, {-notch, 0}},
    };
    for (const WheelCase& wheel : cases) {
        SCOPED_TRACE(wheel.name);
        send(FrontEndEvent::wheel(wheel.framePoint, wheel.notches));
        EXPECT_EQ(list->getContentOffset(), wheel.listOffset);
        EXPECT_EQ(strip->getContentOffset(), wheel.stripOffset);
        // The hidden list starts at (0, 0) and must stay there in every case, even though it lies
        // under the pointer in the first three.
        EXPECT_EQ(hidden->getContentOffset(), engine::Point(0, 0));
    }
}

TEST_F(InputRouterWheelTest, TheSpaceBarPlaysAndPausesExceptInAnEditBoxWhereItIsASpace) {
    send(FrontEndEvent::key(Kind::PlayPause));
    EXPECT_EQ(counter.presses, 1);

    testsupport::ScratchDirectory pictures("cantora-input-router");
    // The box needs a background picture, so a small one is written to a scratch directory that
    // lives as long as the test.
    const std::string field = (pictures.path() / "field.png").string();
    testsupport::writeSolidPng(field, 20, 20, 1, 1, 1);
    engine::EditBox* box =
        engine::EditBox::create(engine::Size(300, 60), engine::Scale9Sprite::create(field));
    ASSERT_TRUE(box);
    scene->addChild(box);
    // From here until close(), typed text belongs to the box and the play/pause key must not reach
    // the counter.
    box->openKeyboard();
    // A window sends a space as the key and as typed text.
    send(FrontEndEvent::typed("a"));
    send(FrontEndEvent::key(Kind::PlayPause));
    send(FrontEndEvent::typed(" "));
    send(FrontEndEvent::typed("b"));
    EXPECT_EQ(counter.presses, 1) << "the space went into the box";
    // Exactly one space: the key event adds none, and the typed text brings the one that counts.
    EXPECT_EQ(box->getText(), "a b");

    box->close();
    send(FrontEndEvent::key(Kind::PlayPause));
    EXPECT_EQ(counter.presses, 2);
}

}  // namespace
