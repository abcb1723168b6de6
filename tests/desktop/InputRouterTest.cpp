#include <gtest/gtest.h>

#include <vector>

#include "desktop/frontend/InputRouter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

namespace {

using desktop::FrontEndEvent;
using Kind = FrontEndEvent::Kind;

// Records the touches that reach it, in design coordinates.
class TouchRecorder : public engine::Ref, public engine::TouchDelegate {
public:
    bool onTouchBegan(engine::Touch* touch) override {
        events.push_back({'b', touch->getLocation()});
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
    bool interceptBackKey() override { return showing && !(showing = false); }
    bool showing = true;
};

class InputRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(engine::Size(320, 480));
        director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ExactFit);
        recorder = engine::RefPtr<TouchRecorder>(new TouchRecorder());
        recorder->release();
        director->getTouchDispatcher()->addTargetedDelegate(recorder.get(), 0, true);
    }
    void TearDown() override {
        engine::Director* director = engine::Director::getInstance();
        director->getTouchDispatcher()->removeAllDelegates();
        director->reset();
        director->setFrameSize(engine::Size(640, 960));
    }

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
    EXPECT_EQ(recorder->events[0].location, engine::Point(320, 480));
    EXPECT_EQ(recorder->events[1].phase, 'm');
    EXPECT_EQ(recorder->events[1].location, engine::Point(340, 500));
    EXPECT_EQ(recorder->events[2].phase, 'e');
    EXPECT_FALSE(router.isPressed());
}

TEST_F(InputRouterTest, PressWithoutReleaseAndMinimiseCancelTheHangingTouch) {
    router.handle(FrontEndEvent::at(Kind::Press, {10, 10}));
    router.handle(FrontEndEvent::at(Kind::Press, {20, 20}));  // the release got lost outside the window
    router.handle(FrontEndEvent::key(Kind::Minimise));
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
    EXPECT_FALSE(video.showing);
    EXPECT_EQ(screen->backs, 0) << "the key closed the video and went no further";
    router.handle(FrontEndEvent::key(Kind::Back));
    EXPECT_EQ(screen->backs, 1);
    engine::Director::getInstance()->getKeypadDispatcher()->removeAllDelegates();
}

}  // namespace
