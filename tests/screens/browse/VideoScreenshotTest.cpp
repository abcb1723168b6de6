#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "VideoScreenFixture.h"
#include "support/Screenshots.h"
#include "support/ShownText.h"

namespace {

// The screen in its three looks, drawn at the design size for a person to look at; every shown
// label holds its text on one line without cutting it.
class VideoScreenshotTest : public VideoScreenFixture {
protected:
    void save(const std::string& name) {
        ASSERT_TRUE(stepUntil([&] { return everyTilePictureShown(); }, 60));
        runFrames(2);
        screentest::expectShownTextFits(m_screen.get());
        ASSERT_TRUE(writeScreenshot(scene(), "video", name));
    }
};

TEST_F(VideoScreenshotTest, MusicVideosConcertsAndAnOpenConcertRender) {
    openScreenWithWall();
    save("music-videos.png");
    chooseCategory(VideoLayer::kConcerts);
    save("concerts.png");
    const int index = visibleConcertWithSections();
    ASSERT_GE(index, 0);
    openConcert(index);
    save("open-concert.png");
    EXPECT_TRUE(std::filesystem::exists(screenshotDirectory("video") / "open-concert.png"));
}

}  // namespace
