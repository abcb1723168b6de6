/*
 * Checks how a list of command-line words turns into a DesktopOptions value or into a refusal with
 * a reason. parse gives back a result that tests false on refusal and writes the reason into the
 * caller's error string, so the tests print that string when a result is missing. The empty list
 * fixes the defaults, one long line sets many options at once, a table holds the refused lines,
 * and link decoding is tried on LaunchLink directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/app/DesktopOptions.h"

namespace {

using desktop::DesktopOptions;

TEST(DesktopOptionsTest, DefaultsAreAPacedWindowOfTheDesignSize) {
    std::string error;
    auto options = DesktopOptions::parse({}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->frameWidth, 640);
    EXPECT_EQ(options->frameHeight, 960);
    EXPECT_FALSE(options->headless);
    EXPECT_TRUE(options->paced);
    EXPECT_FALSE(options->link);
}

TEST(DesktopOptionsTest, ValuesAreTakenAsGiven) {
    std::string error;
    auto options = DesktopOptions::parse({"--frame-size", "720x1280", "--headless", "--script", "run.script",
                                          "--unpaced", "--layout", "Main.xml", "--model", "XY-T805",
                                          "--tablet", "--link", "vcode=V1&act=ReLogin", "--push", "theme, 7"},
                                         error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->frameWidth, 720);
    EXPECT_EQ(options->frameHeight, 1280);
    EXPECT_TRUE(options->headless);
    EXPECT_FALSE(options->paced);
    EXPECT_EQ(options->scriptPath, "run.script");
    EXPECT_EQ(options->layoutPath, "Main.xml");
    EXPECT_EQ(options->modelName, "XY-T805");
    EXPECT_TRUE(options->tablet);
    // Link and push are optional parts, so each is asserted before it is dereferenced.
    ASSERT_TRUE(options->link);
    EXPECT_EQ(options->link->vcode, "V1");
    EXPECT_EQ(options->link->pcode, "");
    EXPECT_EQ(options->link->act, "ReLogin");
    ASSERT_TRUE(options->push);
    EXPECT_EQ(options->push->type, "theme");
    // The type is the part before the comma, while the action keeps the whole text: "theme, 7"
    // gives "theme" and "theme, 7".
    EXPECT_EQ(options->push->action, "theme, 7");
}

TEST(DesktopOptionsTest, UnusableLinesAreRefusedWithTheReason) {
    struct Case {
        std::vector<std::string> arguments;
        const char* reasonStart;
    };
    const Case cases[] = {
        {{"--frame-size", "720"}, "--frame-size needs WIDTHxHEIGHT"},
        {{"--frame-size", "0x960"}, "--frame-size needs WIDTHxHEIGHT"},
        {{"--frame-size", "640x960x2"}, "--frame-size needs WIDTHxHEIGHT"},
        {{"--frame-size", "99999x960"}, "--frame-size needs WIDTHxHEIGHT"},
        {{"--script"}, "--script needs a value"},
        {{"--headless"}, "--headless needs --script"},
        {{"--link", "cantora://open?vcod=1"}, "unknown link parameter \"vcod\""},
        {{"--push", ""}, "a push action needs a text"},
        {{"--fullscreen"}, "unknown option --fullscreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        std::string error;
        EXPECT_FALSE(DesktopOptions::parse(c.arguments, error));
        // rfind from position 0 can match only at the very start, so this is a prefix test and the
        // rest of the message is free to change.
        EXPECT_EQ(error.rfind(c.reasonStart, 0), 0u) << error;
    }
}

TEST(DesktopOptionsTest, LinkValuesArePercentDecoded) {
    std::string error;
    // The three escapes are the UTF-8 bytes of one character, the plus sign becomes a space, %2F
    // becomes a slash inside the value, and the fragment from # on does not end up in vcode.
    auto link = desktop::LaunchLink::parse("cantora://open?pcode=%E5%91%A8+1&vcode=a%2Fb#top", error);
    ASSERT_TRUE(link) << error;
    EXPECT_EQ(link->pcode, "周 1");
    EXPECT_EQ(link->vcode, "a/b");
}

}  // namespace
