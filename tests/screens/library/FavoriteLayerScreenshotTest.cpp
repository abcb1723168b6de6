/*
 * Leads one playlist screen through its looks in a single test, from the plain column to a failed
 * request, and writes a picture of each. The steps build on one another: every picture shows the
 * state left by the touches before it, so moving a step changes the pictures after it. Each
 * picture waits for the covers and a check of the texts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FavoriteLayerFixture.h"
#include "framework/FHttpClient.h"
#include "support/Screenshots.h"
#include "support/ShownText.h"

namespace {

// The screen in each of its looks, drawn at the design size for a person to look at; every
// shown label holds its text without cutting it.
class FavoriteLayerScreenshotTest : public FavoriteLayerFixture {
protected:
    // Only a tile whose playlist has songs and whose picture still has no file holds the picture
    // back. Empty playlists and rows without a tile are passed over, since waiting for a cover
    // there could go on until the wait gives up.
    bool coversShown() {
        for (unsigned index = 0; index < session().getSizeofMultiPlayList(); ++index) {
            const FavoriteCell* tile = tileAt(index);
            if (tile && session().getMultiPlayListByIndex(index).downloadState > 0 &&
                tile->getPicture()->getShownFile().empty()) {
                return false;
            }
        }
        return true;
    }
    void save(const std::string& name) {
        ASSERT_TRUE(stepUntil([&] { return coversShown(); }, 60));
        runFrames(2);
        screentest::expectShownTextFits(m_screen.get());
        ASSERT_TRUE(writeScreenshot(scene(), "favorite", name));
    }
};

TEST_F(FavoriteLayerScreenshotTest, EveryLookOfTheScreenRenders) {
    const std::vector<std::string> codes = songsOfHotAlbums(6);
    ASSERT_EQ(codes.size(), 6u);
    const std::string party = createThroughService("週末派對");
    addThroughService(codes, party);
    const std::string road = createThroughService("公路旅行");
    addThroughService({codes[1], codes[3]}, road);
    openScreen();
    save("playlists.png");

    selectPlaylist(indexOf(party));
    slidePanel();
    save("songs.png");

    tapNode(m_screen->details()->deleteModeButton());
    save("delete-mode.png");

    tapNode(m_screen->details()->deletePlaylistButton());
    ASSERT_TRUE(m_screen->confirmBox()->isVisible());
    save("confirm-delete.png");
    tapNode(m_screen->confirmBox()->getButtonMenu()->getChildren().front());  // "取消"
    EXPECT_FALSE(m_screen->confirmBox()->isVisible());

    // The second tap on the toggle returns the panel to its place beside the column before the add
    // button is used.
    tapNode(m_screen->slideToggle());
    runFrames(20);
    tapNode(m_screen->addButton());
    engine::EditBox::activeEditBox()->insertText("睡前");
    save("new-playlist.png");
    EXPECT_TRUE(std::filesystem::exists(screenshotDirectory("favorite") / "new-playlist.png"));

    m_screen->newListPanel()->keyBackClicked();
    // The fault is set only now, so the earlier pictures load normally and just the song request
    // of the next selection fails.
    setServiceFault("status", "MyPlayList:500");
    selectPlaylistWithoutWaiting(0);
    ASSERT_TRUE(waitForScreen());
    ASSERT_NE(m_screen->messageBox(), nullptr);
    save("connection-failed.png");
}

}  // namespace
