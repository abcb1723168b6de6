#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CatalogueService.h"
#include "PlayerFixture.h"
#include "ServiceData.h"
#include "db/SqliteStatement.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/ui/ScrollView.h"
#include "framework/TaskDataCache.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "framework/widgets/LayerLoading.h"
#include "host/HostEntryPoints.h"
#include "screens/player/FullPlayerShared.h"
#include "screens/player/IntroductionLayer.h"
#include "screens/player/LyricLayer.h"
#include "screens/player/SingerMVs.h"
#include "screens/tiles/DownloadPic.h"
#include "support/NodeSearch.h"

// The full player's content views as the full player holds them: a screen layer on the test
// scene with the switcher of the four views at (50, 197) (the lyrics and the introduction as the
// containers of 390 x 500 vertical scroll views, an empty albums view, the music videos), the
// shared loading overlay and the player node; a guest session against the demo service.
class ContentViewFixture : public PlayerFixture {
protected:
    static constexpr const char* kConnectionFailed = "請確認連線\n連線失敗";

    void SetUp() override {
        PlayerFixture::SetUp();
        DownloadPic::m_iNowDownloadPicCount = 0;
        FullPlayerShared::reset();
        buildPlayer();
        m_screen = engine::LayerColor::create(engine::Color4B(0x12, 0x16, 0x1F, 255), 640, 960);
        scene()->addChild(m_screen.get(), -1);

        m_lyrics = LyricLayer::create();
        m_introduction = IntroductionLayer::create();
        m_videos = SingerMVs::create();
        ASSERT_TRUE(m_lyrics && m_introduction && m_videos);
        m_lyricsView = pageView(m_lyrics.get());
        m_introductionView = pageView(m_introduction.get());
        m_switcher = engine::LayerMultiplex::create(
            {m_lyricsView.get(), m_introductionView.get(), engine::Layer::create(), m_videos.get()});
        m_switcher->setPosition(50, 197);
        m_screen->addChild(m_switcher.get(), 1);

        m_overlay = LayerLoading::create(engine::Color4B(0, 0, 0, 200));
        m_overlay->setVisible(false);
        m_screen->addChild(m_overlay.get(), 100);
        FullPlayerShared::loadingOverlay = m_overlay.get();
        runFrames(1);
    }

    void TearDown() override {
        session().clearDownloadQueue();
        FullPlayerShared::loadingOverlay = nullptr;
        FullPlayerShared::reset();
        if (m_screen) {
            m_screen->removeFromParentAndCleanup(true);
        }
        m_screen = nullptr;
        m_switcher = nullptr;
        m_lyricsView = nullptr;
        m_introductionView = nullptr;
        m_lyrics = nullptr;
        m_introduction = nullptr;
        m_videos = nullptr;
        m_overlay = nullptr;
        PlayerFixture::TearDown();
        DownloadPic::m_iNowDownloadPicCount = 0;
    }

    static engine::RefPtr<engine::ScrollView> pageView(engine::Node* page) {
        engine::ScrollView* view = engine::ScrollView::create(engine::Size(390, 500), page);
        view->setDirection(engine::ScrollViewDirection::Vertical);
        return engine::RefPtr<engine::ScrollView>(view);
    }

    void show(FullPlayerShared::ContentView view) {
        m_switcher->switchTo(view);
        runFrames(1);
    }

    // Steps until the view's answer has been handled.
    template <class View>
    void waitFor(View* view) {
        ASSERT_TRUE(stepUntil([&] { return !view->isWaiting(); })) << view->typeName() << " got no answer";
        runFrames(1);
    }

    service::CatalogueStore& catalogue() { return catalogueService().data().catalogue(); }

    // A song of the first hot album with lyrics.
    service::SongRecord songWithLyrics() {
        for (const service::SongRecord& song : catalogue().songsOfAlbum(catalogue().hotAlbums(1).at(0).id)) {
            if (catalogue().lyrics(song.code)) {
                return song;
            }
        }
        ADD_FAILURE() << "the first hot album has no song with lyrics";
        return {};
    }
    // A song the service has no lyrics for.
    service::SongRecord songWithoutLyrics() {
        service::SqliteStatement row = catalogueService().data().database().prepare(
            "SELECT code FROM songs WHERE lyrics IS NULL LIMIT 1");
        EXPECT_TRUE(row.step()) << "every song has lyrics";
        return catalogue().songByCode(row.text(0)).value_or(service::SongRecord{});
    }
    // Stores the song's lyrics in the service's catalogue.
    void setLyrics(const std::string& songCode, const std::string& text) {
        catalogueService()
            .data()
            .database()
            .prepare("UPDATE songs SET lyrics = ?1 WHERE code = ?2")
            .bind(1, text)
            .bind(2, songCode)
            .run();
        TaskDataCache::ClearCache();
    }
    // A singer with at least `atLeast` music videos (the most first), or without any for 0.
    int64_t singerWithVideos(int atLeast) {
        const char* sql = atLeast > 0 ? "SELECT singer_id FROM music_videos GROUP BY singer_id "
                                        "HAVING COUNT(*) >= ?1 ORDER BY COUNT(*) DESC, singer_id LIMIT 1"
                                      : "SELECT id FROM singers WHERE ?1 = 0 AND id NOT IN "
                                        "(SELECT singer_id FROM music_videos) ORDER BY id LIMIT 1";
        service::SqliteStatement row = catalogueService().data().database().prepare(sql);
        row.bind(1, atLeast);
        EXPECT_TRUE(row.step()) << "no singer with " << atLeast << " videos";
        return row.integer(0);
    }

    // The box a view showed last, on the screen layer above the switcher, with that text.
    void expectFailureBox(CustomPopUpBox* box) {
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getParent(), m_screen.get());
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(screentest::hasLabelWithText(box, kConnectionFailed));
    }
    // Presses the box's button: it hides and empties the box.
    void closeBox(CustomPopUpBox* box) {
        engine::MenuItem* ok = screentest::findMenuItem(box);
        ASSERT_NE(ok, nullptr);
        tapNode(ok);
        EXPECT_FALSE(box->isVisible());
        EXPECT_TRUE(box->getChildren().empty());
    }

    // The service's fault switches that make an operation fail, with the client's read time-out
    // shortened so that the delayed answer times out.
    struct Fault {
        const char* name;
        std::string value;
    };
    static std::vector<Fault> faultsOf(const std::string& operation) {
        return {{"status", operation + ":500"},
                {"malformed", operation},
                {"drop", operation},
                {"latency", "2500"}};  // past the one-second read time-out the tests set
    }

    engine::RefPtr<engine::LayerColor> m_screen;
    engine::RefPtr<engine::LayerMultiplex> m_switcher;
    engine::RefPtr<engine::ScrollView> m_lyricsView;
    engine::RefPtr<engine::ScrollView> m_introductionView;
    engine::RefPtr<LyricLayer> m_lyrics;
    engine::RefPtr<IntroductionLayer> m_introduction;
    engine::RefPtr<SingerMVs> m_videos;
    engine::RefPtr<LayerLoading> m_overlay;
};
