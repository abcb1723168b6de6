/*
 * Drives ScriptRunner without a window. Each test parses a short script, then calls afterFrame
 * once per simulated frame of 1/60 s until the runner stops answering Running. The recording host
 * sorts the injected events into one list per frame, so a test can check both what was sent and on
 * which frame it was sent. Scripts speak in design coordinates and events carry frame pixels, so
 * the fixture gives the shared Director a known scale first and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "desktop/script/ScriptRunner.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace {

using desktop::FrontEndEvent;
using desktop::ScriptRunner;
using Kind = FrontEndEvent::Kind;

constexpr double kFrame = 1.0 / 60;

// Records what the script injects, frame by frame.
class RecordingHost : public desktop::ScriptHost {
public:
    // back() is valid from the first call on because `frames` starts out holding one empty list.
    void injectInput(const FrontEndEvent& event) override { frames.back().push_back(event); }
    bool saveScreenshot(const std::string& pngPath) override { return renderer.savePng(pngPath); }

    std::vector<std::vector<FrontEndEvent>> frames{{}};
    engine::Renderer renderer{8, 8};
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director* director = engine::Director::getInstance();
        // Half-size frame: design (x, y) is frame (x / 2, 480 - y / 2).
        director->setFrameSize(engine::Size(320, 480));
        director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ExactFit);
    }
    void TearDown() override {
        // The Director is one instance for the whole process, so the frame size is put back for
        // whichever test runs next.
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->setFrameSize(engine::Size(640, 960));
    }

    // A parse failure ends this helper only, and the message carries the runner's own error text.
    void load(const std::string& source) {
        std::string error;
        ASSERT_TRUE(runner.parse(source, "test.script", error)) << error;
    }
    // Runs frames until the script ends; each frame's injected input is kept apart.
    ScriptRunner::Progress runToEnd(int maxFrames = 1000) {
        // The limit stops a script that never ends: 1000 frames are about 16.7 s of engine time,
        // after which the result is still Running and the caller's comparison fails.
        for (int frame = 0; frame < maxFrames; ++frame) {
            ScriptRunner::Progress progress = runner.afterFrame(host, kFrame);
            if (progress != ScriptRunner::Progress::Running) {
                return progress;
            }
            // A new list is opened only after Running, so frames.size() equals the number of
            // afterFrame calls and the last list belongs to the frame that ended the script.
            host.frames.emplace_back();
        }
        return ScriptRunner::Progress::Running;
    }

    ScriptRunner runner;
    RecordingHost host;
};

void expectAt(const FrontEndEvent& event, Kind kind, float x, float y) {
    EXPECT_EQ(event.kind, kind);
    EXPECT_FLOAT_EQ(event.framePoint.x, x);
    EXPECT_FLOAT_EQ(event.framePoint.y, y);
}

TEST_F(ScriptRunnerTest, LinesThatAreNotCommandsFailWithTheirLineNumber) {
    struct Case {
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"fly away", "test.script:1: unknown command \"fly\""},
        {"# taps\n\nwait 1\ntap 10", "test.script:4: tap needs X Y or a node name"},
        {"tap 1 2 3", "test.script:1: tap needs X Y or a node name"},
        {"tap ten 20", "test.script:1: tap needs X Y or a node name"},
        {"drag 1 2 3", "test.script:1: drag needs X1 Y1 X2 Y2 and an optional number of moves"},
        {"drag 1 2 3 4 0.5", "test.script:1: drag needs X1 Y1 X2 Y2 and an optional number of moves"},
        {"wait\n", "test.script:1: wait needs a number of seconds"},
        {"back\nwait -1", "test.script:2: wait needs a number of seconds"},
        {"wait nan", "test.script:1: wait needs a number of seconds"},
        {"back twice", "test.script:1: \"back\" takes no arguments"},
        {"type   ", "test.script:1: type needs the text to type"},
        {"erase 0", "test.script:1: erase takes an optional number of characters"},
        {"screenshot", "test.script:1: screenshot needs a file name"},
        {"dump", "test.script:1: dump needs a file name"},
        {"wheel 1 2", "test.script:1: wheel needs X Y and a number of notches"},
        {"wheel 1 2 up", "test.script:1: wheel needs X Y and a number of notches"},
        {"playpause now", "test.script:1: \"playpause\" takes no arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string error;
        EXPECT_FALSE(runner.parse(c.source, "test.script", error));
        EXPECT_EQ(error, c.expected);
    }
}

TEST_F(ScriptRunnerTest, TapPressesAndReleasesOneFrameApartInFramePixels) {
    load("tap 320 100\n");
    EXPECT_EQ(runToEnd(), ScriptRunner::Progress::Finished);
    ASSERT_EQ(host.frames.size(), 3u);  // press, release, then one frame to let it act
    ASSERT_EQ(host.frames[0].size(), 1u);
    // Design (320, 100) at half size with y turned over gives x = 320 / 2 = 160 and y = 480 - 100
    // / 2 = 430.
    expectAt(host.frames[0][0], Kind::Press, 160, 430);
    ASSERT_EQ(host.frames[1].size(), 1u);
    expectAt(host.frames[1][0], Kind::Release, 160, 430);
    EXPECT_TRUE(host.frames[2].empty());
}

TEST_F(ScriptRunnerTest, TheWheelTurnsAtItsPointAndThePlayPauseKeyIsPressed) {
    load("wheel 320 100 -2.5\nplaypause\n");
    EXPECT_EQ(runToEnd(), ScriptRunner::Progress::Finished);
    // The wheel and the key take one frame each, and the third is the frame on which the runner
    // reports the end.
    ASSERT_EQ(host.frames.size(), 3u);
    ASSERT_EQ(host.frames[0].size(), 1u);
    expectAt(host.frames[0][0], Kind::Wheel, 160, 430);
    EXPECT_FLOAT_EQ(host.frames[0][0].wheelNotches, -2.5f);
    ASSERT_EQ(host.frames[1].size(), 1u);
    EXPECT_EQ(host.frames[1][0].kind, Kind::PlayPause);
}

TEST_F(ScriptRunnerTest, DragMovesInEvenStepsFromPressToRelease) {
    load("drag 0 0 400 800 4");
    EXPECT_EQ(runToEnd(), ScriptRunner::Progress::Finished);
    // One press, four moves, one release and the closing frame make seven.
    ASSERT_EQ(host.frames.size(), 7u);
    expectAt(host.frames[0][0], Kind::Press, 0, 480);
    for (int move = 1; move <= 4; ++move) {
        SCOPED_TRACE(move);
        ASSERT_EQ(host.frames[move].size(), 1u);
        // A quarter of the way is 100 by 200 in design units, so 50 by 100 in frame pixels; move
        // 2, for example, lands on (100, 280).
        expectAt(host.frames[move][0], Kind::Drag, 50.0f * move, 480 - 100.0f * move);
    }
    expectAt(host.frames[5][0], Kind::Release, 200, 80);
}

TEST_F(ScriptRunnerTest, WaitLetsWholeFramesOfEngineTimePass) {
    load("back\nwait 0.5\nmenu\n");
    EXPECT_EQ(runToEnd(), ScriptRunner::Progress::Finished);
    ASSERT_EQ(host.frames[0].size(), 1u);
    EXPECT_EQ(host.frames[0][0].kind, Kind::Back);
    // The menu key comes 30 frames of 1/60 s after the wait began, which began a frame after back.
    size_t menuFrame = 1 + 30;
    // Checked before the loop, which would otherwise index past the end if the script stopped
    // early.
    ASSERT_GT(host.frames.size(), menuFrame);
    for (size_t frame = 1; frame < menuFrame; ++frame) {
        EXPECT_TRUE(host.frames[frame].empty()) << frame;
    }
    ASSERT_EQ(host.frames[menuFrame].size(), 1u);
    EXPECT_EQ(host.frames[menuFrame][0].kind, Kind::Menu);
}

TEST_F(ScriptRunnerTest, TypedTextKeepsTheRestOfTheLine) {
    // Spaces around the text are dropped while the one inside it stays. The two erasures arrive as
    // two separate events within a single frame.
    load("type  周杰倫 Jay  \nerase 2\n");
    EXPECT_EQ(runToEnd(), ScriptRunner::Progress::Finished);
    ASSERT_EQ(host.frames[0].size(), 1u);
    EXPECT_EQ(host.frames[0][0].kind, Kind::Text);
    EXPECT_EQ(host.frames[0][0].text, "周杰倫 Jay");
    ASSERT_EQ(host.frames[1].size(), 2u);
    EXPECT_EQ(host.frames[1][1].kind, Kind::Erase);
}

TEST_F(ScriptRunnerTest, TapByNameTouchesTheNodesCentre) {
    engine::RefPtr<engine::Scene> scene = engine::Scene::create();
    engine::Layer* panel = engine::Layer::create();
    panel->setPosition(100, 200);
    engine::Node* button = engine::Node::create();
    button->setName("okButton");
    button->setAnchorPoint(engine::Point(0.5f, 0.5f));
    button->setContentSize(engine::Size(80, 40));
    button->setPosition(60, 20);
    panel->addChild(button);
    scene->addChild(panel);
    engine::Director::getInstance()->runWithScene(scene.get());
    // The step puts the scene on the stage; names are looked up in the running scene.
    engine::Director::getInstance()->step(0);

    // A name is resolved when its command runs, not when the script is parsed. So loading
    // succeeds, the first tap is still injected, and only then does the unknown name end the run.
    load("tap okButton\ntap cancelButton\n");
    EXPECT_EQ(runToEnd(), ScriptRunner::Progress::Failed);
    // The anchor is the button's middle, so its centre is its position plus the panel's: (100 +
    // 60, 200 + 20). Halved and turned over, that is (80, 480 - 110).
    expectAt(host.frames[0][0], Kind::Press, 80, 370);  // design (160, 220)
    EXPECT_EQ(runner.error(), "test.script:2: no node named \"cancelButton\" in the running scene");
}

TEST_F(ScriptRunnerTest, ScreenshotThatCannotBeWrittenFailsWithItsLine) {
    load("wait 0\nscreenshot /nonexistent-directory/frame.png\n");
    EXPECT_EQ(runToEnd(), ScriptRunner::Progress::Failed);
    EXPECT_EQ(runner.error(), "test.script:2: cannot write /nonexistent-directory/frame.png");
}

}  // namespace
