/*
 * Takes the settings screen through a table of states and saves a PNG of each. For each row the
 * test opens a new screen, runs the row's steps, saves the picture and pops back to the stage's
 * scene. The rows share one session, so their order counts: the guest pictures come before the row
 * that signs in, and the signed-in ones depend on it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "SettingFixture.h"
#include "engine/render/Renderer.h"
#include "texts/Texts.h"

namespace {

// Renders every page of the settings screen, and its message box, at 640 x 960 into
// CANTORA_SCREENSHOT_DIR, for a person to look at beside the contact sheet of the pictures.
class SettingScreenshotTest : public SettingFixture {
protected:
    void save(const std::string& name) {
        runFrames(2);
        engine::Renderer renderer(640, 960);
        director()->getRunningScene()->renderFrame(renderer, engine::Size(640, 960));
        std::filesystem::create_directories(CANTORA_SCREENSHOT_DIR);
        const std::string path = std::string(CANTORA_SCREENSHOT_DIR) + "/" + name + ".png";
        ASSERT_TRUE(renderer.savePng(path)) << path;
        // The title bar carries the surface colour (darkened by the mask behind a message box),
        // not the black of an empty frame.
        const engine::Color4B titleBar = renderer.pixelAt(600, 20);
        // A mask of opacity 200 lets 55 of 255 parts through. The red 0x1C is 28, and 28 * 55 /
        // 255 gives 6; without a box it stays 28. The tolerance of 1 absorbs the rounding of the
        // integer division.
        const int shown = screen()->messageBox() ? 255 - 200 : 255;
        EXPECT_NEAR(titleBar.r, 0x1C * shown / 255, 1) << name;
        EXPECT_NEAR(titleBar.g, 0x22 * shown / 255, 1) << name;
        EXPECT_NEAR(titleBar.b, 0x30 * shown / 255, 1) << name;
    }
};

TEST_F(SettingScreenshotTest, EveryPage) {
    struct Shot {
        const char* name;
        int mode;
        // Runs after open, with the screen on its first page for the mode, and leaves it in the
        // state to be saved.
        std::function<void()> reach;
    };
    const Shot shots[] = {
        {"setting-main-guest", Setting::kModeSettings, [] {}},
        {"setting-user", Setting::kModeSettings, [this] { tapNode("userInformation"); }},
        {"setting-client-service", Setting::kModeSettings, [this] { tapNode("client"); }},
        {"setting-sign-in", Setting::kModeSignInPrompt, [] {}},
        {"setting-sign-in-typed", Setting::kModeSignInPrompt,
         [this] {
             typeInto("loginAccount", "a.very.long.address.for.the.field@cantora.test");
             typeInto("loginPassword", "demo1234");
         }},
        {"setting-create", Setting::kModeSignInPrompt, [this] { tapNode("newMember"); }},
        {"setting-forgotten-password", Setting::kModeSignInPrompt, [this] { tapNode("passwordAsk"); }},
        {"setting-activation-mail", Setting::kModeSignInPrompt,
         [this] {
             // The activation mail page is reached from the page for new members, so it takes two
             // taps.
             tapNode("newMember");
             tapNode("noActivationMail");
         }},
        {"setting-message", Setting::kModeSignInPrompt,
         [this] {
             typeInto("loginAccount", "listener@cantora.test");
             typeInto("loginPassword", "wrong-one");
             tapNode("memberLogin");
             // A failure here leaves only the lambda; the loop below still saves a picture and
             // goes on to the next row.
             ASSERT_TRUE(waitForAnswer());
         }},
        {"setting-main-signed-in", Setting::kModeSettings,
         [this] {
             signInWithEmail("demo@cantora.test", "demo1234");
             ASSERT_TRUE(waitForAnswer());
             // Opens a second screen, so that the picture shows a main page built after the
             // sign-in.
             open(Setting::kModeSettings);
         }},
        {"setting-user-signed-in", Setting::kModeSettings, [this] { tapNode("userInformation"); }},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        open(shot.mode);
        shot.reach();
        save(shot.name);
        // A loop, because a row can leave more than one scene above the stage's own, as the
        // signed-in row does when it calls open again.
        while (director()->getRunningScene() != scene()) {
            director()->popScene();
            runFrames(1);
        }
    }
}

}  // namespace
