// The full player drawn at the design size for a person to look at: the song list over the
// content area, and each of the four views with the current song's data from the service.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CatalogueService.h"
#include "FullPlayerFixture.h"
#include "ServiceData.h"
#include "engine/ui/Label.h"
#include "screens/common/PlayActions.h"
#include "screens/tiles/DownloadPic.h"
#include "support/Screenshots.h"

namespace {

class FullPlayerScreenshotTest : public FullPlayerFixture {
protected:
    // Every row of the song table stays inside the table: long names are shortened.
    void expectRowsFit() {
        for (engine::Label* label : rowLabels()) {
            EXPECT_LE(label->getPositionX() + label->getContentSize().width / 2, 480) << label->getString();
        }
    }
    void save(const std::string& name) {
        runFrames(30);  // slides and fades end
        expectRowsFit();
        ASSERT_TRUE(writeScreenshot(director()->getRunningScene(), "fullplayer", name));
    }
};

TEST_F(FullPlayerScreenshotTest, TheSongListAndEveryViewRender) {
    std::vector<NowPlayingListData> songs = albumSongs(0);
    ASSERT_FALSE(songs.empty());
    playSongs(songs);
    // The first song with lyrics plays, so that the lyrics page shows them.
    for (size_t i = 0; i < songs.size(); ++i) {
        if (catalogueService().data().catalogue().lyrics(songs[i].songCode)) {
            ASSERT_TRUE(PlayActions::playNowPlayingEntry(i));
            break;
        }
    }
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
