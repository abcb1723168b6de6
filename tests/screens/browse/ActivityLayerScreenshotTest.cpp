#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ActivityLayerFixture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace {

std::string screenshotDirectory() {
    const std::string directory = std::string(CANTORA_BINARY_DIR) + "/screenshots/activity/";
    std::filesystem::create_directories(directory);
    return directory;
}

// The screen with the demo service's events, its details and its songs, drawn at the design
// size for a person to look at.
class ActivityLayerScreenshotTest : public ActivityScreenFixture {
protected:
    // Every banner picture fetched (or given up: the service serves some pictures broken).
    bool picturesSettled() {
        return DownloadPic::m_iNowDownloadPicCount == 0 && session().getDownloadQueueSize() == 0;
    }
    void save(const std::string& name) {
        ASSERT_TRUE(stepUntil([&] { return picturesSettled(); }, 60));
        runFrames(2);
        engine::Renderer frame(640, 960);
        scene()->renderFrame(frame, engine::Size(640, 960));
        ASSERT_TRUE(frame.savePng(screenshotDirectory() + name));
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
