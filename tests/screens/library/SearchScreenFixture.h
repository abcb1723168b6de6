/*
 * Runs the search screen against a demo service and gives tests the means to compare what the
 * screen holds with what the service knows. startSearch empties the session's result lists, shows
 * the mask and sends the request; the answer comes back to a MultiSearch, which fills those lists,
 * switches the content and tells the screen to load. Further helpers press buttons and tiles by
 * walking the node tree, then step frames until the screen reports itself idle. The service-side
 * helpers return their own vectors instead of filling the session, so an expected value does not
 * come from the lists under test. The session is shared by the screen, the pages and the
 * callbacks, so the mask and pages are registered before a search, and the callbacks are released
 * before the screen.
 */
#pragma once

#include <gtest/gtest.h>
#include <json/reader.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "CatalogueService.h"
#include "RawHttpClient.h"
#include "db/SqliteStatement.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/TableViewCell.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FHttpClient.h"
#include "framework/FUtils.h"
#include "framework/TaskDataCache.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "screens/common/AnswerFields.h"
#include "screens/library/AddToSongListScene.h"
#include "screens/library/SearchAlbumShowContent.h"
#include "screens/library/SearchLayer.h"
#include "screens/library/SearchSingerAlbum.h"
#include "screens/tiles/AlbumButton.h"
#include "screens/tiles/DownloadPic.h"
#include "support/PlaybackRecords.h"
#include "support/PushedScene.h"
#include "support/ScreenFixture.h"
#include "support/Screenshots.h"

// The main scene's part of a search: the multi-search answer fills the session's lists and
// shows the search screen.
class MultiSearch : public engine::Ref {
public:
    explicit MultiSearch(SearchLayer* screen) : m_screen(screen) {}
    void onGetSearch(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string&) {
        // Set before the early returns below, so that a caller waiting on it also wakes for a
        // failed answer or one that is no longer wanted.
        arrived = true;
        DataManager* session = DataManager::GetSingleton();
        // A cleared flag means that the search was given up while the request was under way. The
        // late answer then leaves lists and content alone and only lowers the mask.
        if (!session->getIsSearching()) {
            session->showMinPlayerLoadingMask(false);
            return;
        }
        session->setIsSearching(false);
        if (outcome != API_STATE_SUCCESS) {
            return;
        }
        // The const lookup yields a null value for a missing member, which reads as a total of 0,
        // an empty list or an empty string, so a sparse answer needs no checks here.
        const Json::Value& response = json["response"];
        session->setSearchSingerTotalCount(response["singernumfound"].asUInt());
        session->setSearchAlbumTotalCount(response["albumnumfound"].asUInt());
        session->setSearchSongTotalCount(response["songnumfound"].asUInt());
        // At most three singers and three albums go into the preview, while the totals above keep
        // the service's full counts: with 12 matches and four entries sent, three are stored and
        // the total is 12. Songs below have no such cap.
        for (Json::ArrayIndex i = 0; i < response["singerlist"].size() && i < 3; ++i) {
            const Json::Value& item = response["singerlist"][i];
            session->addDataToSearchSingerList(
                {item["singercode"].asString(), item["singername"].asString(), item["imagecode"].asString()});
        }
        for (Json::ArrayIndex i = 0; i < response["albumlist"].size() && i < 3; ++i) {
            const Json::Value& item = response["albumlist"][i];
            AlbumData album;
            album.albumName = item["albumname"].asString();
            album.albumCode = item["albumcode"].asString();
            album.image = item["imagecode"].asString();
            album.singerName = item["singername"].asString();
            session->addDataToSearchAlbumList(album);
        }
        for (const Json::Value& item : response["songlist"]) {
            AlbumSongData song;
            song.songName = item["songname"].asString();
            song.songCode = item["songcode"].asString();
            song.productCode = item["productcode"].asString();
            song.singerName = item["singername"].asString();
            song.albumId = item["albumid"].asString();
            // A song without links keeps the default href. The index is written 0u because a plain
            // 0 could also be read as a null key pointer and make the call ambiguous.
            if (!item["urllist"].empty()) {
                song.href = item["urllist"][0u]["url"].asString();
            }
            session->addDataToSearchSongList(song);
        }
        // By now the lists and totals are complete in the session. The screen is told to load
        // last, so it does not start from half-filled lists.
        session->showMinPlayerLoadingMask(false);
        session->showMainContent(CONTENT_SEARCH);
        m_screen->loadData();
    }
    // Polled by search() between frames.
    bool arrived = false;

private:
    SearchLayer* m_screen;  // the fixture owns it
};

// The search screen as the main scene hosts it: content 6 of a multiplexer of nine content
// layers and the session's loading mask, in a guest session against the demo service.
class SearchScreenFixture : public ScreenFixture {
protected:
    using Kind = SearchSection::Kind;

    void SetUp() override {
        ScreenFixture::SetUp();
        signInAsGuest();
        TaskDataCache::ClearCache();
        // This count is static and outlives a fixture. A value left over from an earlier test
        // would keep saveWithCovers waiting until its bound, so it is zeroed here and again in
        // TearDown.
        DownloadPic::m_iNowDownloadPicCount = 0;
        m_mask = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200), 640, 960);
        m_mask->setVisible(false);
        // The session gets a weak reference only; m_mask and the scene are what keep the mask
        // alive.
        session().setMinPlayerLoadingMask(engine::WeakRef<engine::Node>(m_mask.get()));
        m_screen = engine::RefPtr<SearchLayer>(engine::create<SearchLayer>(&SearchLayer::init));
        ASSERT_TRUE(m_screen) << ::testing::PrintToString(m_log);
        m_albumPage = engine::RefPtr<SearchAlbumShowContent>(
            engine::create<SearchAlbumShowContent>(&SearchAlbumShowContent::init));
        // The singer page takes the search screen as its init argument, so the screen has to exist
        // first.
        m_singerPage = engine::RefPtr<SearchSingerAlbum>(
            engine::create<SearchSingerAlbum>(&SearchSingerAlbum::initWithSearch, m_screen.get()));
        ASSERT_TRUE(m_albumPage && m_singerPage) << ::testing::PrintToString(m_log);
        // Contents 0 to 6, then the two drill-down pages, as the main scene builds them.
        m_content = addMainContent(m_screen.get(), CONTENT_SEARCH, CONTENT_SEARCH_ALBUM_SHOW);
        // The position in the multiplexer is the content number, so these two calls must keep
        // their order: the album page becomes 7 and the singer page 8.
        m_content->addLayer(m_albumPage.get());
        m_content->addLayer(m_singerPage.get());
        session().setSearchResultLayer(m_albumPage.get());
        session().setSearchSingerAlbumLayer(m_singerPage.get());
        scene()->addChild(m_mask.get(), 100);
        m_signInBox = addSignInBox(scene());
        session().pushStateStack(CONTENT_NEW_ALBUM);
        runFrames(1);
    }

    // Pending downloads are dropped first. The callbacks go before the screen because each
    // MultiSearch holds a plain pointer to it.
    void TearDown() override {
        session().clearDownloadQueue();
        m_searches.clear();
        m_content = nullptr;
        m_signInBox = nullptr;
        m_albumPage = nullptr;
        m_singerPage = nullptr;
        m_screen = nullptr;
        ScreenFixture::TearDown();
        DownloadPic::m_iNowDownloadPicCount = 0;
    }

    // Starts a search the way the main scene's search bar does; the answer is awaited by the caller.
    MultiSearch* startSearch(const std::string& keyword) {
        m_screen->reset();
        session().pauseDownloadQueue();
        // The callback appends to these lists, so without clearing them a second search would show
        // its results behind those of the first.
        session().clearSearchSingerList();
        session().clearSearchSingerAlbumList();
        session().clearSearchAlbumList();
        session().clearSearchSongList();
        session().setSearchKeyword(keyword);
        session().showMinPlayerLoadingMask(true);
        // Has to be set before the request is sent, since onGetSearch discards an answer that
        // finds the flag down.
        session().setIsSearching(true);
        m_screen->setKeyword(keyword);
        auto search = engine::RefPtr<MultiSearch>::adopt(new MultiSearch(m_screen.get()));
        ApiMusicTaskHelper::GetSingleton()->doSearch(
            scene(), ApiTaskHandler(search.get(), &MultiSearch::onGetSearch), session().getDeviceCode(),
            session().getChannelUserId(), session().getChannelServiceId(), "ap", keyword, 0, 4);
        session().setStartSearch(true);
        session().pushStateStack(CONTENT_SEARCH);
        // The request refers to this object and the caller receives a plain pointer to it. Storing
        // a counted reference keeps both usable after the local one goes, until TearDown.
        m_searches.push_back(search);
        return search.get();
    }
    // Searches and waits for the answer, then runs two frames so that the screen can lay out the
    // results. A failed ASSERT leaves only this helper; a test that must stop there wraps the call
    // in ASSERT_NO_FATAL_FAILURE.
    void search(const std::string& keyword) {
        MultiSearch* answer = startSearch(keyword);
        ASSERT_TRUE(stepUntil([&] { return answer->arrived; }));
        runFrames(2);
    }

    // A section has two separate waits, one for its results and one for further rows, and counts
    // as idle only when neither is running.
    bool sectionIdle(Kind kind) { return !m_screen->isWaiting(kind) && !m_screen->isLoadingMore(kind); }
    void pressMore(Kind kind) {
        tapNode(m_screen->moreButton(kind));
        ASSERT_TRUE(stepUntil([&] { return sectionIdle(kind); }));
        runFrames(2);
    }
    // Writes the scene to screenshots/<folder>/<name> once the covers on show have come, as far
    // as they come within the bound.
    void saveWithCovers(const std::string& folder, const std::string& name) {
        // The result is deliberately not checked: a cover that does not come in time leaves its
        // gap in the picture but does not fail the test. Both the queue and the running count must
        // reach zero, since either may still stand for a missing cover.
        stepUntil(
            [] {
                return DataManager::GetSingleton()->getDownloadQueueSize() == 0 &&
                       DownloadPic::m_iNowDownloadPicCount == 0;
            },
            5);
        runFrames(20);
        ASSERT_TRUE(writeScreenshot(scene(), folder, name));
    }
    // Drags the expanded section's list to its end, as a user does to see more.
    void dragToEnd() {
        drag(engine::Point(300, 260), engine::Point(300, 860), 12);
        runFrames(30);
    }

    // The tile of a shown singer or album, or null.
    AlbumButton* tileOf(Kind kind, unsigned index) {
        // Walks the node tree with an explicit stack instead of recursion. The tag on the tile's
        // item holds the index in the result list and decides the match, so visiting order does
        // not matter. An entry for which the table holds no cell at the moment gives null.
        std::vector<engine::Node*> pending{m_screen->section(kind)->table()->getContainer()};
        while (!pending.empty()) {
            engine::Node* node = pending.back();
            pending.pop_back();
            auto* tile = dynamic_cast<AlbumButton*>(node);
            if (tile && tile->getTileItem()->getTag() == static_cast<int>(index)) {
                return tile;
            }
            pending.insert(pending.end(), node->getChildren().begin(), node->getChildren().end());
        }
        return nullptr;
    }
    // Touches a result tile and waits for its page to open.
    void openFromResults(Kind kind, unsigned index) {
        AlbumButton* tile = tileOf(kind, index);
        ASSERT_NE(tile, nullptr) << typeOf(kind) << " " << index;
        tapNode(tile->getTileItem());
        // Checked before any further step, so the tap itself must have raised the flag. Without
        // this check a tap that did nothing would pass the wait below at once.
        ASSERT_TRUE(m_screen->isOpeningDrillDown());
        ASSERT_TRUE(stepUntil([&] { return !m_screen->isOpeningDrillDown(); }));
        runFrames(2);
        // The singer page goes on to load the songs of an album after it has opened, so it needs a
        // second wait; the album page is not waited for in this way.
        if (kind == Kind::kSingers) {
            ASSERT_TRUE(stepUntil([&] { return !m_singerPage->isLoadingSongs(); }));
            runFrames(2);
        }
    }
    // The add (0) or play (1) button of a shown song row.
    engine::MenuItem* songButton(unsigned row, int which) {
        engine::Node* container = m_screen->section(Kind::kSongs)->table()->getContainer();
        // A row's menu is recognised by having exactly two children, the first of them tagged with
        // the row number. Hidden cells are skipped even if their tag matches, because a button in
        // them could not be tapped. The value of which indexes the two children directly, so it
        // must be 0 or 1.
        for (engine::Node* cell : container->getChildren()) {
            for (engine::Node* child : cell->getChildren()) {
                auto* menu = dynamic_cast<engine::Menu*>(child);
                if (menu && menu->getChildren().size() == 2 &&
                    menu->getChildren()[0]->getTag() == static_cast<int>(row) && cell->isVisible()) {
                    return dynamic_cast<engine::MenuItem*>(menu->getChildren()[static_cast<size_t>(which)]);
                }
            }
        }
        return nullptr;
    }
    // The scene pushed over the main scene when it is the add-to-playlist scene, else null.
    AddToSongListScene* addToPlaylistScene() {
        return screentest::layerOfPushedScene<AddToSongListScene>(scene());
    }

    // The service's songs of an album and albums of a singer, asked straight through the API.
    std::vector<AlbumSongData> serviceAlbumSongs(const std::string& albumId, const std::string& albumCode) {
        // The handler belongs to this call alone, so the songs come back as a separate vector and
        // the session's lists stay as the page left them.
        const Json::Value answer = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetAlbumSong(
                nullptr, handler, albumId, albumCode, session().getChannelServiceId(),
                session().getChannelUserId(), session().getDeviceId());
        });
        std::vector<AlbumSongData> songs;
        for (const Json::Value& item : answer["getAlbumSong"]) {
            songs.push_back(AnswerFields::albumSongOf(item));
        }
        return songs;
    }
    std::vector<std::string> serviceSingerAlbumCodes(const std::string& singerCode) {
        const Json::Value answer = call([&](const ApiTaskHandler& handler) {
            ApiMusicTaskHelper::GetSingleton()->doGetSearchSingerAlbum(
                nullptr, handler, session().getChannelServiceId(), singerCode, 20);
        });
        std::vector<std::string> codes;
        for (const Json::Value& item : answer["getSingerAlbum"]) {
            // This answer spells the key AlbumCode, unlike the albumcode of the multi-search. JSON
            // keys are case-sensitive, and the wrong spelling would quietly give empty strings.
            codes.push_back(item["AlbumCode"].asString());
        }
        return codes;
    }
    // Reduces songs to codes in their list order, so that comparing two results checks the count,
    // the members and the order in one expectation.
    static std::vector<std::string> productCodesOf(const std::vector<AlbumSongData>& songs) {
        std::vector<std::string> codes;
        for (const AlbumSongData& song : songs) {
            codes.push_back(song.productCode);
        }
        return codes;
    }
    std::vector<std::string> nowPlayingHead(size_t count) {
        return screentest::nowPlayingHead(session(), count);
    }

    size_t loaded(Kind kind) {
        switch (kind) {
            case Kind::kSingers:
                return session().getSizeofSearchSingerList();
            case Kind::kAlbums:
                return session().getSizeofSearchAlbumList();
            case Kind::kSongs:
                // Songs leave the switch and use the return at the end, which also gives the
                // function a value on its last path.
                break;
        }
        return session().getSizeofSearchSongList();
    }
    // Songs are listed by songCode here, not by productCode, to match the songcode field that
    // serviceCodes reads.
    std::vector<std::string> loadedCodes(Kind kind) {
        std::vector<std::string> codes;
        for (size_t i = 0; i < loaded(kind); ++i) {
            switch (kind) {
                case Kind::kSingers:
                    codes.push_back(session().getSearchSingerListByIndex(i).singerCode);
                    break;
                case Kind::kAlbums:
                    codes.push_back(session().getSearchAlbumListByIndex(i).albumCode);
                    break;
                case Kind::kSongs:
                    codes.push_back(session().getSearchSongListByIndex(i).songCode);
                    break;
            }
        }
        return codes;
    }

    static std::string text(const char* big5) { return FUtils::String::AnsiToUtf8(big5); }

    // ---- the service's own view, asked directly over loopback ----

    static const char* typeOf(Kind kind) {
        return kind == Kind::kSingers ? "singer" : kind == Kind::kAlbums ? "album" : "song";
    }
    // The type word doubles as the start of the answer's field names: singer gives singernumfound,
    // singerlist and singercode.
    static const char* prefixOf(Kind kind) { return typeOf(kind); }
    // Escapes each byte that is not a letter or digit, so "a b" becomes "a%20b" and the two UTF-8
    // bytes of "é" become "%C3%A9". The loop variable is unsigned because isalnum is undefined for
    // negative values and a signed byte would print as more than two hex digits. The buffer holds
    // a percent sign, two digits and the terminator.
    static std::string percentEncoded(const std::string& text) {
        std::string encoded;
        for (unsigned char c : text) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            encoded += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(escaped);
        }
        return encoded;
    }
    // Only the keyword is escaped; the query is pasted in as it stands and must already be fit for
    // a URL. An answer object without a response member yields a null value, which callers read as
    // a total of 0 or as an empty list.
    Json::Value serviceSearch(const std::string& keyword, const std::string& query) {
        service::testing::RawHttpClient client(catalogueService().port());
        const service::testing::RawAnswer answer =
            client.get("/api/v1/search/multi?" + query + "&keyword=" + percentEncoded(keyword));
        Json::Value json;
        Json::Reader().parse(answer.body, json);
        return json["response"];
    }
    // Asks for a single row, because the total is a field of its own and does not depend on how
    // many rows are sent.
    int serviceTotal(const std::string& keyword, Kind kind) {
        return serviceSearch(keyword, "limitcount=1")[std::string(prefixOf(kind)) + "numfound"].asInt();
    }
    // Every match of the kind, in the service's order.
    std::vector<std::string> serviceCodes(const std::string& keyword, Kind kind) {
        std::vector<std::string> codes;
        const std::string list = std::string(prefixOf(kind)) + "list";
        const std::string key = std::string(prefixOf(kind)) + "code";
        // Positions count from 1, so pages start at 1, 101, 201 and so on, and a page of fewer
        // than 100 rows ends the loop. With 250 matches the pages hold 100, 100 and 50; with
        // exactly 200 a third, empty page is needed to see the end.
        for (int start = 1;; start += 100) {
            const Json::Value page =
                serviceSearch(keyword, std::string("type=") + typeOf(kind) +
                                           "&limitcount=100&start=" + std::to_string(start));
            for (const Json::Value& item : page[list]) {
                codes.push_back(item[key].asString());
            }
            if (page[list].size() < 100) {
                return codes;
            }
        }
    }
    // Single characters of singer names, the most common first: keywords with many matches.
    std::vector<std::string> candidateKeywords() {
        std::vector<std::string> keywords;
        // SQLite's substr counts characters in text, not bytes, so a multi-byte first character
        // comes out whole. GROUP BY 1 refers to the first result column.
        service::SqliteStatement rows = catalogueService().data().database().prepare(
            "SELECT substr(name, 1, 1) FROM singers GROUP BY 1 ORDER BY COUNT(*) DESC LIMIT 40");
        while (rows.step()) {
            keywords.push_back(rows.text(0));
        }
        return keywords;
    }

    engine::RefPtr<SearchLayer> m_screen;
    engine::RefPtr<SearchAlbumShowContent> m_albumPage;
    engine::RefPtr<SearchSingerAlbum> m_singerPage;
    engine::RefPtr<engine::LayerMultiplex> m_content;
    engine::RefPtr<engine::LayerColor> m_mask;
    engine::RefPtr<CustomPopUpBox> m_signInBox;
    // Keeps the callback of each search started in the test, not just the latest, because an
    // earlier answer can still arrive after a new search has begun.
    std::vector<engine::RefPtr<MultiSearch>> m_searches;
};
