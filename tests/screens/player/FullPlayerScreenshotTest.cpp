// The full player drawn at the design size for a person to look at: the song list over the
// content area, and each of the four views with the current song's data from the service.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FullPlayerFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextMeasure.h"
#include "screens/tiles/DownloadPic.h"
#include "support/Screenshots.h"

namespace {

class FullPlayerScreenshotTest : public FullPlayerFixture {
protected:
    // Every shown single-line label holds its text without cutting it.
    void expectTextFits(engine::Node* node) {
        for (engine::Label* label : shownLabels(node)) {
            if (label->getString().find('\n') != std::string::npos || label->getDimensions().width <= 0) {
                continue;
            }
            const float width =
                engine::TextMeasure::widthOf(label->getString(), label->getFontName(), label->getFontSize());
            EXPECT_LE(width, label->getDimensions().width + 0.5f) << label->getString();
        }
    }
    void save(const std::string& name) {
        runFrames(30);  // slides and fades end
        expectTextFits(fullPlayer());
        ASSERT_TRUE(writeScreenshot(director()->getRunningScene(), "fullplayer", name));
    }
};

TEST_F(FullPlayerScreenshotTest, TheSongListAndEveryViewRender) {
    std::vector<NowPlayingListData> songs = albumSongs(0);
    ASSERT_FALSE(songs.empty());
    playSongs(songs);
    player->mediaPlayerPreparedDone(PlayerUIInfo::kPlaying, 215);
    tick(2);
    FullPlayerLayer* screen = openFullPlayer();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(stepUntil([&] { return !screen->cdArt()->getShownFile().empty(); }));
    save("song-list.png");

    const struct {
        FullPlayerShared::ContentView view;
        const char* file;
    } views[] = {{FullPlayerShared::kLyrics, "lyrics.png"},
                 {FullPlayerShared::kIntroduction, "introduction.png"},
                 {FullPlayerShared::kAlbums, "albums.png"},
                 {FullPlayerShared::kVideos, "videos.png"}};
    for (const auto& shown : views) {
        chooseView(shown.view);
        EXPECT_TRUE(stepUntil([&] { return FullPlayerShared::m_bLoadData[shown.view]; }, 20)) << shown.file;
        stepUntil([] { return false; }, 1);  // pictures of the view arrive
        save(shown.file);
    }
    EXPECT_TRUE(std::filesystem::exists(screenshotDirectory("fullplayer") / "videos.png"));
}

}  // namespace
