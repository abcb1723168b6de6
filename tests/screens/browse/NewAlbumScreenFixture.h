/*
 * Drives the new-albums screen for tests, from filling the session to tapping tiles and song rows.
 * The answer helpers put requests to the service and return its JSON, and the list helpers reduce
 * albums or songs to plain id lists that can be compared with it. Opening the screen comes first,
 * because the tile, album and row helpers all work on the built screen. A tile index found by the
 * visibility search is what the open and close helpers take.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TableViewCell.h"
#include "framework/widgets/myScrollView.h"
#include "screens/browse/NewAlbumLayer.h"
#include "screens/tiles/BannerButton.h"
#include "support/Screenshots.h"
#include "support/WallScreenFixture.h"

// The new-albums screen as the main scene hosts it (it is the first content, shown first), with
// the hot albums and promotion events the opening scene leaves in the session.
class NewAlbumScreenFixture : public WallScreenFixture<NewAlbumLayer, CONTENT_NEW_ALBUM> {
protected:
    static constexpr int kMandarin = 5;  // category tags of the category page
    static constexpr int kKorean = 0;

    Json::Value hotAlbumAnswer() {
        return call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetHotAlbum(
                nullptr, handler, session().getChannelServiceId(), session().getDeviceId(), "");
        });
    }
    Json::Value newAlbumAnswer(const std::string& code) {
        return call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetNewAlbum(
                nullptr, handler, code, session().getChannelServiceId(), session().getDeviceId(), "0");
        });
    }
    Json::Value albumSongAnswer(const std::string& albumId) {
        return call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetAlbumSong(
                nullptr, handler, albumId, "", session().getChannelServiceId(), session().getChannelUserId(),
                session().getDeviceId());
        });
    }
    // Keeps the answer's order and any duplicates, so comparing two lists also checks the order. A
    // null value gives an empty list.
    static std::vector<std::string> idsOf(const Json::Value& albums) {
        std::vector<std::string> ids;
        for (const Json::Value& album : albums) {
            ids.push_back(album["AlbumId"].asString());
        }
        return ids;
    }
    static std::vector<std::string> idsOf(const std::vector<AlbumData>& albums) {
        std::vector<std::string> ids;
        for (const AlbumData& album : albums) {
            ids.push_back(album.albumId);
        }
        return ids;
    }
    static std::vector<std::string> codesOf(const std::vector<AlbumSongData>& songs) {
        std::vector<std::string> codes;
        for (const AlbumSongData& song : songs) {
            codes.push_back(song.productCode);
        }
        return codes;
    }

    // What the opening scene leaves in the session: the hot albums and the promotion events.
    void preloadSession() {
        // The answer is const, so looking up a missing "getHotAlbum" yields a null value and the
        // loop below runs zero times instead of adding the key.
        const Json::Value hot = hotAlbumAnswer();
        for (const Json::Value& item : hot["getHotAlbum"]) {
            AlbumData album;
            album.albumId = item["AlbumId"].asString();
            album.albumName = item["AlbumName"].asString();
            album.singerName = item["SingerName"].asString();
            album.image = album.albumId;
            session().addDataToHotAlbumData(album);
        }
        const Json::Value events = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetPromoEvent(
                nullptr, handler, session().getChannelServiceId(), session().getChannelUserId(),
                session().getDeviceId(), "", "ap");
        });
        // Every event goes into the list with only its title and outside picture set; the other
        // fields keep their defaults.
        for (const Json::Value& item : events["getPromoEvent"]) {
            PromoEventData event;
            event.title = item["Title"].asString();
            event.outsideImage = item["OutsideImage"].asString();
            session().addDataToPromoEventList(event);
        }
    }

    // Builds the main content with the screen shown in it.
    void openScreen() {
        // The session is filled before the content is built, so the screen finds its albums and
        // events there from the start.
        preloadSession();
        buildContent();
        runFrames(1);
        ASSERT_FALSE(m_screen->tiles().empty());
    }

    // The first tile whose picture shows well inside the wall's view, or -1.
    int visibleTile(int after = -1) const {
        const engine::Rect view = m_screen->wallView()->getViewRect();
        // The search starts one past `after`: -1 begins at tile 0, and 3 begins at tile 4. Passing
        // the last result back walks through the visible tiles, but passing back -1 starts again
        // from the first.
        for (size_t index = static_cast<size_t>(after + 1); index < m_screen->tiles().size(); ++index) {
            const engine::Point centre = centreOf(m_screen->tiles()[index]->getTileItem());
            // The centre must also lie strictly inside these bounds: one at y 250 is passed over
            // even when the wall's view contains it.
            if (view.containsPoint(centre) && centre.y > 260 && centre.y < 800 && centre.x > 0 &&
                centre.x < 640) {
                return static_cast<int>(index);
            }
        }
        return -1;
    }

    // The index must be a real tile, so check for -1 from visibleTile first. A failed assertion
    // here leaves only this helper, and the calling test runs on unless it checks for fatal
    // failures.
    void openAlbum(int index) {
        tapNode(m_screen->tiles()[index]->getTileItem());
        // The wait for the answer ends before the wait for the album to open, so a failure shows
        // which of the two stages stalled.
        ASSERT_TRUE(stepUntil([&] { return !m_screen->isWaiting(); }));
        ASSERT_TRUE(runFramesUntil([&] { return m_screen->isAlbumOpen(); }));
        runFrames(10);
    }
    // Taps the same tile that opened the album. Both conditions must hold in the same check: the
    // album closed and the session lock released.
    void closeOpenAlbum(int index) {
        tapNode(m_screen->tiles()[index]->getTileItem());
        ASSERT_TRUE(runFramesUntil([&] { return !m_screen->isAlbumOpen() && !session().getLock(); }));
        runFrames(60);
    }

    // The button of a song row: 0 add, 1 play.
    engine::MenuItem* rowButton(unsigned row, size_t which) {
        engine::TableViewCell* cell = m_screen->songTable()->cellAtIndex(row);
        if (!cell) {
            return nullptr;
        }
        for (engine::Node* child : cell->getChildren()) {
            // A menu with too few items is skipped and the search goes on: for `which` 1 a menu
            // needs at least two children. The result is null when no menu fits or the child found
            // is not a menu item, so callers must check it.
            if (auto* menu = dynamic_cast<engine::Menu*>(child); menu && menu->getChildren().size() > which) {
                return dynamic_cast<engine::MenuItem*>(menu->getChildren()[which]);
            }
        }
        return nullptr;
    }

    void saveScreenshot(const std::string& name) { ASSERT_TRUE(writeScreenshot(scene(), "newalbum", name)); }
};
