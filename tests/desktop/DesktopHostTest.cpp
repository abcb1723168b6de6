// Headless scripted runs of the desktop host, end to end in one process.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "desktop/app/DesktopHost.h"
#include "desktop/frontend/FrontEnd.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

// A screen with one button in the middle and a record of what reached it.
class ProbeLayer : public engine::Layer {
public:
    static ProbeLayer* create() { return engine::create<ProbeLayer>(&ProbeLayer::init); }
    bool init() override {
        if (!Layer::init()) {
            return false;
        }
        // The back and menu keys are counted below, so the layer has to ask for key events.
        setKeypadEnabled(true);
        engine::MenuItem* button =
            engine::MenuItem::create(engine::Handler<engine::Ref*>(this, &ProbeLayer::tapped));
        button->setName("centreButton");
        button->setContentSize(engine::Size(200, 100));
        engine::Menu* menu = engine::Menu::createWithItems({button});
        menu->setPosition(320, 480);
        addChild(menu);
        // A list along the bottom, below the button.
        list = engine::ScrollView::create(engine::Size(640, 300));
        list->setDirection(engine::ScrollViewDirection::Vertical);
        list->setContentSize(engine::Size(640, 900));
        // Starts the list at the lowest offset it allows, which gives the wheel test a known place
        // to measure from.
        list->setContentOffset(list->minContainerOffset());
        addChild(list);
        return true;
    }
    void tapped(engine::Ref*) { ++taps; }
    void keyBackClicked() override { ++backs; }
    void keyMenuClicked() override { ++menus; }

    int taps = 0;
    int backs = 0;
    int menus = 0;
    engine::ScrollView* list = nullptr;  // owned by the layer
};

class ProbeApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        // ExactFit stretches the 640 x 960 design area over any frame, so the layer's positions
        // hold for every frame size the tests choose.
        director->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ExactFit);
        engine::Scene* scene = engine::Scene::create();
        layer = ProbeLayer::create();
        scene->addChild(layer.get());
        director->runWithScene(scene);
        // Read during launch and kept, so that a test can tell a value stored before the start
        // from one stored later.
        launchVcode = engine::UserDefault::getInstance()->getStringForKey("vcode");
        return true;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        // Read inside the callback for the same reason: the push action has to be stored before
        // the application is told that it is back.
        foregroundPushAction = engine::UserDefault::getInstance()->getStringForKey("pushact");
    }

    // Holds its own reference, so the counts can still be read after the host and its scene are
    // gone. It stays null when the application was not launched.
    engine::RefPtr<ProbeLayer> layer;
    std::string launchVcode;
    std::string foregroundPushAction;
    int backgrounds = 0;
    int foregrounds = 0;
};

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(directory.path() / "writable");
        engine::FileUtils::getInstance()->setWritablePathForTesting((directory.path() / "writable").string());
        // The settings store is dropped after the path is changed, so that its next use opens it
        // in this test's directory and not with values from the test before.
        engine::UserDefault::destroyInstance();
        options.headless = true;
        options.paced = false;
    }
    void TearDown() override {
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        // Some tests choose other frame sizes, and the director is shared by the whole process.
        director->setFrameSize(engine::Size(640, 960));
        engine::UserDefault::destroyInstance();
    }

    int runScript(const std::string& script) {
        fs::path path = directory.path() / "test.script";
        // The unnamed stream closes at the end of this statement, so the host finds the whole
        // script on disk.
        std::ofstream(path) << script;
        options.scriptPath = path.string();
        desktop::DesktopHost host(options);
        const int exitCode = host.run(app);
        // Has to be read while the host still exists. There is no front end when the run ended
        // before one was made, and the title is then empty.
        lastTitle = host.frontEnd() ? host.frontEnd()->title() : std::string();
        return exitCode;
    }
    std::string file(const char* name) const { return (directory.path() / name).string(); }

    desktop::DesktopOptions options;
    ProbeApp app;
    std::string lastTitle;  // the front end's title when the last run ended
    testsupport::ScratchDirectory directory{"cantora-desktop"};
};

// Width and height from a PNG file's header.
bool pngSize(const std::string& path, uint32_t& width, uint32_t& height) {
    std::ifstream in(path, std::ios::binary);
    // The first 24 bytes of a PNG hold the 8-byte signature, the length and type of the first
    // chunk, and then the width at byte 16 and the height at byte 20.
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof(header)) || header[1] != 'P' || header[2] != 'N' ||
        header[3] != 'G') {
        return false;
    }
    // PNG numbers have their highest byte first: 00 00 01 68 gives 256 + 104 = 360.
    auto word = [&](int at) {
        return (uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) |
               (uint32_t(header[at + 2]) << 8) | header[at + 3];
    };
    width = word(16);
    height = word(20);
    return true;
}

TEST_F(DesktopHostTest, ScriptTapsTheButtonOnAStretchedFrame) {
    options.frameWidth = 320;
    options.frameHeight = 640;  // another aspect ratio: the design area is stretched onto it
    // Script positions are in design units, so 320 480 is the centre although the frame is only
    // 320 wide. The second tap misses the button and the third finds it by name, which makes two.
    ASSERT_EQ(runScript("tap 320 480\ntap 100 100\ntap centreButton\n"), 0);
    EXPECT_EQ(app.layer->taps, 2);
}

TEST_F(DesktopHostTest, ScreenshotIsAPngOfTheFrameSize) {
    options.frameWidth = 360;
    options.frameHeight = 540;
    ASSERT_EQ(runScript("wait 0.1\nscreenshot " + file("frame.png") + "\n"), 0);
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(pngSize(file("frame.png"), width, height));
    // The picture has the size of the frame, not the 640 x 960 of the design area.
    EXPECT_EQ(width, 360u);
    EXPECT_EQ(height, 540u);
}

TEST_F(DesktopHostTest, KeysReachTheScreenAndTheWindowStateReachesTheApplication) {
    // Each window command is given twice, but only a change of state is passed on: one move to the
    // background and one back.
    ASSERT_EQ(runScript("back\nmenu\nback\nminimise\nminimise\nrestore\nrestore\n"), 0);
    EXPECT_EQ(app.layer->backs, 2);
    EXPECT_EQ(app.layer->menus, 1);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
}

TEST_F(DesktopHostTest, TheWheelScrollsTheListUnderItAndTheTitleNamesTheApplicationWithoutASong) {
    // The list covers heights 0 to 300, so the first turn at 150 is over it and the second at 700
    // is not. Two notches down raise the offset by two notch distances.
    ASSERT_EQ(runScript("wheel 320 150 -2\nwheel 320 700 -2\n"), 0);
    const float moved = app.layer->list->getContentOffset().y - app.layer->list->minContainerOffset().y;
    EXPECT_FLOAT_EQ(moved, 2 * engine::ScrollView::kWheelNotchDistance) << "only the turn over the list";
    EXPECT_EQ(lastTitle, "Cantora");
}

TEST_F(DesktopHostTest, DumpDescribesTheRunningScene) {
    ASSERT_EQ(runScript("dump " + file("tree.json") + "\n"), 0);
    std::ifstream in(file("tree.json"));
    Json::Value tree;
    Json::CharReaderBuilder reader;
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(reader, in, &tree, &errors)) << errors;
    EXPECT_EQ(tree["type"].asString(), "Scene");
    // The first step leads from the scene to the layer, the second to the menu, which was added
    // before the list and so comes first.
    const Json::Value& menu = tree["children"][0]["children"][0];
    EXPECT_EQ(menu["type"].asString(), "Menu");
    EXPECT_EQ(menu["x"].asFloat(), 320);
    const Json::Value& button = menu["children"][0];
    EXPECT_EQ(button["type"].asString(), "MenuItem");
    EXPECT_EQ(button["name"].asString(), "centreButton");
    EXPECT_EQ(button["width"].asFloat(), 200);
    EXPECT_TRUE(button["visible"].asBool());
    EXPECT_EQ(button["opacity"].asInt(), 255);
}

TEST_F(DesktopHostTest, FailingScriptEndsTheRunWithAnError) {
    EXPECT_NE(runScript("tap 320 480\ntap nowhere\ntap 320 480\n"), 0);
    // The tap on an unknown name ends the script: the tap before it counts, and the one after it
    // is not carried out.
    EXPECT_EQ(app.layer->taps, 1);
}

TEST_F(DesktopHostTest, LaunchLinkIsInTheSettingsStoreBeforeStartUp) {
    std::string error;
    // The %20 in the address becomes a space in the stored value. The link has no act parameter,
    // so that key reads as empty below.
    options.link = desktop::LaunchLink::parse("cantora://open?vcode=A%2012&pcode=P7", error);
    // The action is stored whole under pushact, and the part before the comma also goes under
    // ptype.
    options.push = desktop::PushAction::parse("vod, 12345", error);
    ASSERT_EQ(runScript("wait 0\n"), 0);
    EXPECT_EQ(app.launchVcode, "A 12");
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    EXPECT_EQ(settings->getStringForKey("pcode"), "P7");
    EXPECT_EQ(settings->getStringForKey("act"), "");
    EXPECT_EQ(settings->getStringForKey("pushact"), "vod, 12345");
    EXPECT_EQ(settings->getStringForKey("ptype"), "vod");
}

}  // namespace

namespace {

TEST_F(DesktopHostTest, PushActionLeftWhileInTheBackgroundIsThereWhenTheApplicationComesBack) {
    // The push comes between the two window commands, so the application can only learn of it on
    // its return to the foreground.
    ASSERT_EQ(runScript("minimise\npush theme, 42\nrestore\n"), 0);
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_EQ(app.foregroundPushAction, "theme, 42");
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("ptype"), "theme");
}

TEST_F(DesktopHostTest, ScriptLinkWithAnUnknownParameterIsRefused) {
    // The wait in the first line is valid, yet the application is not launched: the script is read
    // as a whole before the start. The tap on an unknown name in the earlier test fails only
    // during the run.
    EXPECT_NE(runScript("wait 0\nlink vcode=1&color=red\n"), 0);
    EXPECT_EQ(app.layer, nullptr) << "a script that cannot be read starts nothing";
}

}  // namespace
