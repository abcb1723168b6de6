// The --layout mode: a layout file built by the scene builder, driven by a script.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProbeResources.h"
#include "desktop/app/DesktopHost.h"
#include "desktop/app/LayoutViewerApp.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/EditBox.h"
#include "tests/support/ScratchDirectory.h"

namespace {

namespace fs = std::filesystem;

// Depth-first search that tests the node itself before its children, so the first match in tree
// order wins. Gives nullptr when no node has the name.
const engine::Node* findNamed(const engine::Node* node, const std::string& name) {
    if (node->getName() == name) {
        return node;
    }
    for (const engine::Node* child : node->getChildren()) {
        if (const engine::Node* found = findNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

class LayoutViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeProbeResources(directory.path());
        fs::create_directories(directory.path() / "writable");
        // Keeps whatever a run writes inside the scratch directory.
        engine::FileUtils::getInstance()->setWritablePathForTesting((directory.path() / "writable").string());
        // The search paths are shared by the whole process, so they start empty and the run
        // depends only on resourceRoot.
        engine::FileUtils::getInstance()->setSearchPaths({});
        options.headless = true;
        options.paced = false;
        options.resourceRoot = directory.path().string();
        // The sink captures this fixture, so TearDown has to take it out before the fixture is
        // gone.
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink({});
        engine::Director* director = engine::Director::getInstance();
        // The running scene stays in the Director after run() has returned, which lets tests
        // inspect it; it is dropped here, before the textures are.
        director->reset();
        director->setFrameSize(engine::Size(640, 960));
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance()->setSearchPaths({});
    }

    // Runs the viewer on a layout with the given script and returns the host's exit code, where 0
    // means success. The app and the host are gone on return, so tests look at the log lines and
    // the Director's scene.
    int run(const std::string& layout, const std::string& script) {
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the host opens it.
        std::ofstream(directory.path() / "test.script") << script;
        options.scriptPath = (directory.path() / "test.script").string();
        desktop::LayoutViewerApp app(layout);
        desktop::DesktopHost host(options);
        return host.run(app);
    }
    bool logged(const std::string& line) const {
        for (const std::string& each : logLines) {
            if (each == line) {
                return true;
            }
        }
        return false;
    }

    desktop::DesktopOptions options;
    std::vector<std::string> logLines;
    testsupport::ScratchDirectory directory{"cantora-layout"};
};

TEST_F(LayoutViewerTest, ScriptTapsButtonsOfTheLayoutAndTheirHandlerRuns) {
    // The first tap aims at the middle of okButton, 100 + 120 / 2 = 160 and 100 + 60 / 2 = 130.
    // The second finds its target by name, and the third hits no button, so exactly two clicks are
    // logged.
    ASSERT_EQ(run("Probe.xml", "tap 160 130\ntap playItem\ntap 600 50\n"), 0);
    EXPECT_TRUE(logged("[layout] OnClick okButton"));
    EXPECT_TRUE(logged("[layout] OnClick playItem"));
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& line) { return line.rfind("[layout] OnClick", 0) == 0; }),
              2);
    // The probe project file gives AnimationInterval 30, which is a rate, so the interval is 1/30
    // of a second.
    EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 30)
        << "frames follow the option file";
}

TEST_F(LayoutViewerTest, TypedTextGoesToTheOpenEditBox) {
    // Here the layout is given by its full path, where the other tests give a bare file name.
    ASSERT_EQ(run((directory.path() / "LM" / "Probe.xml").string(),
                  "type ignored\ntap searchBox\ntype 周杰倫abc\nerase\nback\ntype more\n"),
              0);
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    auto* box = dynamic_cast<const engine::EditBox*>(findNamed(scene, "searchBox"));
    ASSERT_NE(box, nullptr);
    // The box takes six characters, below its MaxLength of 10, and erase removes the last one, the
    // c.
    EXPECT_EQ(box->getText(), "周杰倫ab") << "typing before the box opened and after back closed it is lost";
    EXPECT_FALSE(box->isEditing());
}

TEST_F(LayoutViewerTest, MissingLayoutFailsTheRun) {
    EXPECT_NE(run("Nowhere.xml", "wait 0\n"), 0);
    EXPECT_TRUE(logged("[layout] Nowhere.xml cannot be read as a layout"));
}

}  // namespace
