#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AlbumsLayerFixture.h"
#include "engine/ui/Label.h"
#include "screens/tiles/SingerAlbums.h"
#include "support/Screenshots.h"
#include "support/ShownText.h"

namespace {

// The albums view with a singer's albums and the first album's songs, and a singer without
// albums, drawn at the design size for a person to look at; every shown label holds its text
// without cutting it.
class AlbumsLayerScreenshotTest : public AlbumsLayerFixture {
protected:
    bool everyCoverShown() const {
        for (unsigned album = 0; album < m_view->albums().size(); ++album) {
            auto* shown = dynamic_cast<SingerAlbums*>(tile(album));
            if (shown && shown->getPicture()->getShownFile().empty()) {
                return false;
            }
        }
        return true;
    }
    void save(const std::string& name) {
        ASSERT_TRUE(stepUntil([&] { return everyCoverShown(); }, 60));
        runFrames(2);
        screentest::expectShownTextFits(m_view.get());
        ASSERT_TRUE(writeScreenshot(scene(), "albums", name));
        EXPECT_TRUE(std::filesystem::exists(screenshotDirectory("albums") / name));
    }
};

TEST_F(AlbumsLayerScreenshotTest, AlbumsWithSongsAndASingerWithoutAlbumsRender) {
    loadSinger(singerWithAlbums(2, true));
    ASSERT_FALSE(songList()->songs().empty());
    m_view->setOpacity(255);
    save("albums-with-songs.png");
    m_view->setOpacity(30);
    save("albums-dimmed.png");
    m_view->setOpacity(255);
    loadSinger(singerWithoutAlbums());
    save("no-albums.png");
}

}  // namespace
