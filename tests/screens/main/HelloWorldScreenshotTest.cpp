#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HelloWorldFixture.h"
#include "screens/library/SearchLayer.h"
#include "support/Screenshots.h"
#include "support/ShownText.h"

namespace {

constexpr const char* kFolder = "mainscene";

// The main scene on each of its nine contents with the demo service's data, its boxes and its
// open function menu, drawn at the design size for a person to look at.
class HelloWorldScreenshotTest : public HelloWorldFixture {
protected:
    void SetUp() override {
        HelloWorldFixture::SetUp();
        signInAsDemoUser();
        // What the opening scene leaves in the session: the hot albums and the events.
        const Json::Value hot = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetHotAlbum(
                nullptr, handler, session().getChannelServiceId(), session().getDeviceId(), "30");
        });
        for (const Json::Value& item : hot["getHotAlbum"]) {
            AlbumData album;
            album.albumId = item["AlbumId"].asString();
            album.albumName = item["AlbumName"].asString();
            album.singerName = item["SingerName"].asString();
            album.image = album.albumId;
            session().addDataToHotAlbumData(album);
        }
        loadEventLists();
        // Two playlists, one of them with songs, for the favourites.
        for (const char* name : {"通勤歌單", "週末"}) {
            call([&](const ApiTaskHandler& handler) {
                ApiMusicTaskHelper::GetSingleton()->doNewMultiPlayList(
                    nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(), name,
                    "");
            });
        }
        const std::vector<Playlist> lists = servicePlaylists();
        ASSERT_FALSE(lists.empty());
        std::string products;
        for (const std::string& code : songsOfHotAlbums(6)) {
            products += (products.empty() ? "" : "&products=") + code;
        }
        call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doAddMyPlayList(
                nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(), products,
                lists.front().id);
        });
        enterMainScene();
        settle();
    }

    // Waits for the answers and the pictures, then writes the frame; the scene's own labels
    // hold their texts without cutting them.
    void save(const std::string& name) {
        settle();
        EXPECT_TRUE(stepUntil(
            [&] { return session().getDownloadQueueSize() == 0 && DownloadPic::m_iNowDownloadPicCount == 0; },
            60));
        runFrames(30);
        screentest::expectTextFits(m_main->searchText());
        ASSERT_TRUE(writeScreenshot(scene(), kFolder, name));
    }
};

TEST_F(HelloWorldScreenshotTest, EveryContentOfTheMainSceneRenders) {
    const char* const names[] = {"0-new-albums.png",      "1-charts.png", "2-events.png",
                                 "3-recommendations.png", "4-video.png",  "5-favorites.png"};
    for (int index = 0; index <= CONTENT_FAVORITE; ++index) {
        SCOPED_TRACE(names[index]);
        showContent(index);
        EXPECT_EQ(shownContent(), static_cast<unsigned>(index));
        save(names[index]);
    }

    // The search results, from the search bar.
    const std::string keyword = busyKeyword();
    ASSERT_FALSE(keyword.empty());
    settle();
    search(keyword);
    settle();
    EXPECT_EQ(shownContent(), static_cast<unsigned>(CONTENT_SEARCH));
    // This host does not shorten texts: the scene does, and the keyword fits.
    EXPECT_EQ(m_main->searchText()->getString(), keyword);
    save("6-search.png");

    // A singer of the results: the singer's albums.
    ASSERT_GT(session().getSizeofSearchSingerList(), 0u);
    auto* search = dynamic_cast<SearchLayer*>(m_main->mainContent()->getLayer(CONTENT_SEARCH));
    ASSERT_NE(search, nullptr);
    engine::RefPtr<engine::Node> firstSinger(engine::Node::create());
    firstSinger->setTag(0);
    search->singerTileCallback(firstSinger.get());
    settle();
    EXPECT_EQ(shownContent(), static_cast<unsigned>(CONTENT_SEARCH_SINGER_ALBUM));
    save("8-singer-albums.png");

    // One album's page, opened directly as a push message does.
    session().setGoToAlbumCode(firstHotAlbumCode());
    m_main->goAlbumPage();
    settle();
    EXPECT_EQ(shownContent(), static_cast<unsigned>(CONTENT_SEARCH_ALBUM_SHOW));
    save("7-album-page.png");
    EXPECT_TRUE(std::filesystem::exists(screenshotDirectory(kFolder) / "7-album-page.png"));
}

TEST_F(HelloWorldScreenshotTest, TheMenuAndTheBoxesRender) {
    tapNode(m_main->controlButton());
    runFrames(40);
    ASSERT_TRUE(m_main->functionMenu()->isOpen());
    save("menu-open.png");
    tapNode(m_main->controlButton());
    runFrames(40);

    pressBack();
    ASSERT_TRUE(m_main->exitBox()->isVisible());
    save("exit-box.png");
    pressBack();

    m_main->signInBox()->setVisible(true);
    save("sign-in-box.png");
}

}  // namespace
