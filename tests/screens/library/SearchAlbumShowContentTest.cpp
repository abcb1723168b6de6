#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SearchScreenFixture.h"
#include "engine/ui/Menu.h"
#include "framework/FUtils.h"
#include "screens/tiles/FileNames.h"
#include "support/NodeSearch.h"
#include "texts/Texts.h"

namespace {

std::string text(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

// One album's page, opened from the album tiles of the search results.
class SearchAlbumShowContentTest : public SearchScreenFixture {
protected:
    // Searches a keyword whose first results hold an album of at least `songs` songs and
    // opens it.
    void openAlbumWithSongs(size_t songs) {
        for (const std::string& keyword : candidateKeywords()) {
            if (serviceTotal(keyword, Kind::kAlbums) < 1) {
                continue;
            }
            search(keyword);
            for (unsigned i = 0; i < session().getSizeofSearchAlbumList(); ++i) {
                const AlbumData album = session().getSearchAlbumListByIndex(i);
                if (serviceAlbumSongs("", album.albumCode).size() >= songs) {
                    m_album = album;
                    openFromResults(Kind::kAlbums, i);
                    return;
                }
            }
        }
        FAIL() << "no album of " << songs << " songs among the results";
    }
    // The add (0) or play (1) button of a song row on the page.
    engine::MenuItem* rowButton(unsigned row, size_t which) {
        engine::TableViewCell* cell = m_albumPage->songTable()->cellAtIndex(row);
        if (!cell) {
            return nullptr;
        }
        for (engine::Node* child : cell->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child); menu && menu->getChildren().size() == 2) {
                return dynamic_cast<engine::MenuItem*>(menu->getChildren()[which]);
            }
        }
        return nullptr;
    }
    std::string lastStream() {
        const auto calls = host().callsTo("setMediaPlayerDataSource");
        return calls.empty() ? std::string() : calls.back().args.at(0).asString();
    }

    AlbumData m_album;
};

TEST_F(SearchAlbumShowContentTest, PlayingARowPutsTheWholeAlbumAtTheHeadInItsOrderAndPlaysThatRow) {
    openAlbumWithSongs(5);
    const std::vector<AlbumSongData> songs = m_albumPage->songs();
    ASSERT_GE(songs.size(), 5u);
    engine::MenuItem* play = rowButton(2, 1);
    ASSERT_NE(play, nullptr);
    tapNode(play);
    EXPECT_EQ(nowPlayingHead(songs.size()), productCodesOf(songs));
    EXPECT_EQ(session().getNowPlayingSongID(), 2);
    EXPECT_NE(lastStream().find(songs[2].href), std::string::npos);

    tapNode(m_albumPage->playAllButton());
    EXPECT_EQ(nowPlayingHead(songs.size()), productCodesOf(songs)) << "no song is listed twice";
    EXPECT_EQ(session().getSizeofNowPlayingList(), songs.size());
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
    EXPECT_NE(lastStream().find(songs[0].href), std::string::npos);
}

TEST_F(SearchAlbumShowContentTest, CollectingHandsTheWholeAlbumOrOneSongToTheAddScene) {
    signInAsDemoUser();
    openAlbumWithSongs(3);
    const std::vector<AlbumSongData> songs = m_albumPage->songs();
    tapNode(m_albumPage->collectAllButton());
    runFrames(2);
    ASSERT_NE(addToPlaylistScene(), nullptr);
    std::string products = songs[0].productCode;
    for (size_t i = 1; i < songs.size(); ++i) {
        products += "&products=" + songs[i].productCode;
    }
    EXPECT_EQ(session().getAddProductCode(), products);
    EXPECT_EQ(session().getInitPlayListName(), songs[0].albumName);
    EXPECT_EQ(session().getAddMessage(), songs[0].albumName);
    EXPECT_EQ(session().getAddTitle(), text(Texts::kAddAlbumTitle));
    director()->popScene();
    runFrames(2);
    ASSERT_EQ(director()->getRunningScene(), scene());

    engine::MenuItem* add = rowButton(1, 0);
    ASSERT_NE(add, nullptr);
    tapNode(add);
    runFrames(2);
    ASSERT_NE(addToPlaylistScene(), nullptr);
    EXPECT_EQ(session().getAddProductCode(), songs[1].productCode);
    EXPECT_EQ(session().getInitPlayListName(), songs[1].albumName);
    EXPECT_EQ(session().getAddMessage(), songs[1].songName);
    EXPECT_EQ(session().getAddTitle(), text(Texts::kAddSongTitle));
}

TEST_F(SearchAlbumShowContentTest, AGuestIsAskedToSignInInsteadOfCollecting) {
    openAlbumWithSongs(1);
    for (engine::MenuItem* button : {m_albumPage->collectAllButton(), rowButton(0, 0)}) {
        ASSERT_NE(button, nullptr);
        m_signInBox->setVisible(false);
        tapNode(button);
        runFrames(2);
        EXPECT_TRUE(m_signInBox->isVisible());
        EXPECT_EQ(addToPlaylistScene(), nullptr);
    }
}

TEST_F(SearchAlbumShowContentTest, EveryFailureOfTheSongRequestOpensAnEmptyPageWithTheConnectionMessage) {
    struct Case {
        const char* fault;
        const char* value;
    };
    const Case cases[] = {
        {"status", "getAlbumSong:503"}, {"malformed", "getAlbumSong"}, {"drop", "getAlbumSong"}};
    FHttpClient::getInstance()->setTimeoutForRead(1);
    search(candidateKeywords().front());
    ASSERT_GT(session().getSizeofSearchAlbumList(), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + c.value);
        TaskDataCache::ClearCache();
        setServiceFault(c.fault, c.value);
        openFromResults(Kind::kAlbums, 0);
        EXPECT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_SEARCH_ALBUM_SHOW));
        EXPECT_TRUE(m_albumPage->songs().empty());
        ASSERT_NE(m_albumPage->messageBox(), nullptr);
        EXPECT_TRUE(
            screentest::hasLabelWithText(m_albumPage->messageBox(), text(Texts::kConnectionFailedPopup)));
        EXPECT_FALSE(m_mask->isVisible());
        // The box closes and the page goes back; the album opens with its songs once the service answers.
        tapNode(screentest::findMenuItem(m_albumPage->messageBox()));
        EXPECT_EQ(m_albumPage->messageBox(), nullptr);
        tapNode(m_albumPage->backButton());
        ASSERT_EQ(m_content->getEnabledLayer(), static_cast<unsigned>(CONTENT_SEARCH));
        setServiceFault("reset", "1");
        openFromResults(Kind::kAlbums, 0);
        EXPECT_FALSE(m_albumPage->songs().empty());
        tapNode(m_albumPage->backButton());
    }
}

TEST_F(SearchAlbumShowContentTest, ACoverAddressIsDownloadedFromThatAddress) {
    const std::string keyword = candidateKeywords().front();
    const Json::Value first = serviceSearch(keyword, "type=album&limitcount=1")["albumlist"][0u];
    const std::string address = first["imagecode"].asString();
    ASSERT_NE(address.find("http://"), std::string::npos);
    session().showMainContent(CONTENT_SEARCH_ALBUM_SHOW);
    m_albumPage->loadData(address, first["albumname"].asString(), first["singername"].asString());
    ASSERT_NE(m_albumPage->albumTile(), nullptr);
    DownloadPic* picture = m_albumPage->albumTile()->getPicture();
    EXPECT_EQ(picture->getKind(), DownloadPic::kImage);
    ASSERT_TRUE(stepUntil([&] { return !picture->getShownFile().empty(); }));
    EXPECT_EQ(getFileName(picture->getShownFile()), getFileName(address));
}

}  // namespace
