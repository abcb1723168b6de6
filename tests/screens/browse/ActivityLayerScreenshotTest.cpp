#include <gtest/gtest.h>

#include <string>

#include "ActivityLayerFixture.h"
#include "engine/scene/Scene.h"
#include "support/Screenshots.h"

namespace {

// The screen with the demo service's events, its details and its songs, drawn at the design
// size for a person to look at.
class ActivityLayerScreenshotTest : public ActivityScreenFixture {
protected:
    void save(const std::string& name) {
        ASSERT_TRUE(stepUntil([&] { return picturesSettled(); }, 60));
        runFrames(2);
        ASSERT_TRUE(writeScreenshot(scene(), "activity", name));
    }
};

TEST_F(ActivityLayerScreenshotTest, DetailsAndSongsOfAnEvent) {
    loadEvents();
    openScreen(0);
    save("details.png");
    tapNode(m_screen->bannerTable()->cellAtIndex(1));
    runFrames(12);
    showSongs();
    save("songs.png");
}

}  // namespace
