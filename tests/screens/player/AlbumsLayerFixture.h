#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CatalogueService.h"
#include "db/SqliteStatement.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/TableViewCell.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FHttpClient.h"
#include "framework/FUtils.h"
#include "framework/TaskDataCache.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "framework/widgets/LayerLoading.h"
#include "screens/common/ScreenLayer.h"
#include "screens/player/AlbumSongList.h"
#include "screens/player/AlbumsLayer.h"
#include "screens/player/FullPlayerShared.h"
#include "screens/tiles/DownloadPic.h"
#include "screens/tiles/MoveLineBar.h"
#include "support/PlaybackRecords.h"
#include "support/ScreenFixture.h"
#include "texts/Texts.h"

// Stands for the full player: a screen (with its message box) on the design's background that
// holds the albums view where the full player's content switcher puts its views.
class FullPlayerStandIn : public ScreenLayer {
public:
    static constexpr float kContentX = 50;
    static constexpr float kContentY = 197;

    FullPlayerStandIn() : ScreenLayer(false) {}
    bool init() override {
        if (!ScreenLayer::init()) {
            return false;
        }
        addChild(engine::LayerColor::create(engine::Color4B(0x12, 0x16, 0x1F, 255), 640, 960), -1);
        return true;
    }
    const char* typeName() const override { return "FullPlayerStandIn"; }
};

// Counts the albums view's reports that it started songs (the full player reloads its song
// table on each).
class PlayedProbe : public engine::Ref {
public:
    void onPlayed() { ++count; }
    int count = 0;
};

// The albums view inside a stand-in full player, with the shared loading overlay and the full
// player's sign-in box, against the demo service (a guest session unless a test signs in).
class AlbumsLayerFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        signInAsGuest();
        DownloadPic::m_iNowDownloadPicCount = 0;
        FullPlayerShared::reset();
        m_player =
            engine::RefPtr<FullPlayerStandIn>(engine::create<FullPlayerStandIn>(&FullPlayerStandIn::init));
        ASSERT_TRUE(m_player);
        m_view = engine::RefPtr<AlbumsLayer>(AlbumsLayer::create());
        ASSERT_TRUE(m_view);
        m_view->setPosition(FullPlayerStandIn::kContentX, FullPlayerStandIn::kContentY);
        m_player->addChild(m_view.get(), 1);
        m_played = engine::RefPtr<PlayedProbe>::adopt(new PlayedProbe());
        m_view->setOnPlayed(engine::Handler<>(m_played.get(), &PlayedProbe::onPlayed));
        m_overlay = LayerLoading::create(engine::Color4B(0, 0, 0, 120));
        m_overlay->setVisible(false);
        m_player->addChild(m_overlay.get(), 100);
        FullPlayerShared::loadingOverlay = engine::WeakRef<LayerLoading>(m_overlay.get());
        scene()->addChild(m_player.get());
        m_signInBox = addSignInBox(scene());
        session().setBigSampleBox(engine::WeakRef<CustomPopUpBox>(m_signInBox.get()));
        runFrames(1);
    }

    void TearDown() override {
        FHttpClient::getInstance()->setTimeoutForRead(
            60);  // the client's own, for failure tests that lower it
        session().clearDownloadQueue();
        FullPlayerShared::loadingOverlay = engine::WeakRef<LayerLoading>();
        FullPlayerShared::reset();
        m_view = nullptr;
        m_player = nullptr;
        ScreenFixture::TearDown();
        DownloadPic::m_iNowDownloadPicCount = 0;
    }

    static std::string text(const char* big5) { return FUtils::String::AnsiToUtf8(big5); }

    // A singer of the demo catalogue with at least `albums` albums; with `plainCovers`, only covers
    // the client shows without the host's GIF conversion.
    std::string singerWithAlbums(int albums, bool plainCovers = false) {
        service::SqliteStatement rows = catalogueService().data().database().prepare(
            "SELECT singer_id FROM albums GROUP BY singer_id HAVING COUNT(*) >= " + std::to_string(albums) +
            (plainCovers ? " AND MAX(cover_style) = 0" : "") + " ORDER BY singer_id LIMIT 1");
        EXPECT_TRUE(rows.step()) << "no singer with " << albums << " albums";
        return std::to_string(rows.integer(0));
    }
    // A singer id the catalogue has no albums for.
    std::string singerWithoutAlbums() {
        service::SqliteStatement rows = catalogueService().data().database().prepare(
            "SELECT COALESCE((SELECT id FROM singers WHERE id NOT IN (SELECT singer_id FROM albums) LIMIT "
            "1), "
            "(SELECT MAX(id) + 1 FROM singers))");
        EXPECT_TRUE(rows.step());
        return std::to_string(rows.integer(0));
    }

    // The service's answers read directly, as the view should have read them.
    std::vector<std::string> serviceAlbumIds(const std::string& singerId) {
        Json::Value answer = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetSingerAlbum(
                nullptr, handler, session().getChannelServiceId(), singerId, "");
        });
        std::vector<std::string> ids;
        for (const Json::Value& album : answer["getSingerAlbum"]) {
            ids.push_back(album["AlbumId"].asString());
        }
        return ids;
    }
    std::vector<std::string> serviceSongCodes(const std::string& albumId) {
        Json::Value answer = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetAlbumSong(
                nullptr, handler, albumId, "", session().getChannelServiceId(), session().getChannelUserId(),
                session().getDeviceId());
        });
        std::vector<std::string> codes;
        for (const Json::Value& song : answer["getAlbumSong"]) {
            codes.push_back(song["ProductCode"].asString());
        }
        return codes;
    }

    bool viewIsWaiting() const { return m_view->isWaiting() || m_view->songList()->isWaiting(); }
    static bool transfersDone() {
        FHttpClient* client = FHttpClient::getInstance();
        return client->getRunningRequestCount() == 0 && client->getWaitingResponseCount() == 0;
    }

    // Loads the singer's albums and waits for them and the first album's songs.
    void loadSinger(const std::string& singerId) {
        m_view->loadData(singerId);
        ASSERT_TRUE(stepUntil([&] { return !viewIsWaiting(); }));
        runFrames(1);
    }

    AlbumSongList* songList() const { return m_view->songList(); }
    engine::Node* tile(unsigned album) const {
        engine::TableViewCell* cell = m_view->albumTable()->cellAtIndex(album);
        return cell ? cell->getChildByTag(AlbumsLayer::kTileTag) : nullptr;
    }
    // A song row's add (0) or play (1) button.
    engine::Node* rowButton(unsigned row, int button) const {
        engine::TableViewCell* cell = songList()->songTable()->cellAtIndex(row);
        engine::Node* menu = cell ? cell->getChildByTag(AlbumSongList::kRowMenuTag) : nullptr;
        return menu ? menu->getChildren().at(static_cast<size_t>(button)) : nullptr;
    }
    std::vector<std::string> shownSongCodes() const {
        std::vector<std::string> codes;
        for (const AlbumSongData& song : songList()->songs()) {
            codes.push_back(song.productCode);
        }
        return codes;
    }
    std::vector<std::string> shownAlbumIds() const {
        std::vector<std::string> ids;
        for (const AlbumData& album : m_view->albums()) {
            ids.push_back(album.albumId);
        }
        return ids;
    }
    // Where the marker should stand: under the middle of that album's tile, in the view.
    float markerXUnder(unsigned album) const {
        engine::TableViewCell* cell = m_view->albumTable()->cellAtIndex(album);
        EXPECT_NE(cell, nullptr);
        return cell ? cell->getPositionX() + m_view->albumTable()->getContentOffset().x +
                          m_view->albumTable()->getPositionX() + 90
                    : 0;
    }
    float markerX() const { return m_view->marker()->getMarker()->getPositionX(); }

    // The streams handed to the media host, in order.
    std::vector<std::string> startedStreams() { return screentest::playedAddresses(host()); }
    std::vector<std::string> nowPlayingHead(size_t count) {
        return screentest::nowPlayingHead(session(), count);
    }
    bool addSceneIsOpen() const { return director()->getRunningScene() != scene(); }

    engine::RefPtr<FullPlayerStandIn> m_player;
    engine::RefPtr<AlbumsLayer> m_view;
    engine::RefPtr<LayerLoading> m_overlay;
    engine::RefPtr<CustomPopUpBox> m_signInBox;
    engine::RefPtr<PlayedProbe> m_played;
};
