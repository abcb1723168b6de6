#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "SearchScreenFixture.h"
#include "support/NodeSearch.h"
#include "texts/Texts.h"

// The search screen's two drill-down pages (one album's page, one singer's albums) hand their
// songs to the player and the add-to-playlist scene in the same way: the checks of that, for
// either page.
class SearchDrillDownFixture : public SearchScreenFixture {
protected:
    struct Fault {
        const char* name;
        const char* value;
    };
    // Each way the service can fail a page's song request: an error status, a malformed answer
    // and a dropped connection (which needs a short read time-out).
    static constexpr Fault kSongRequestFaults[] = {
        {"status", "getAlbumSong:503"}, {"malformed", "getAlbumSong"}, {"drop", "getAlbumSong"}};

    // Searches the candidate keywords in turn until a result of the kind among the first ones
    // shown passes `fits`, and opens its page; false, and a failure that names `wanted`, when no
    // keyword gives one.
    bool openFirstResultThat(Kind kind, const std::string& wanted,
                             const std::function<bool(unsigned)>& fits) {
        for (const std::string& keyword : candidateKeywords()) {
            if (serviceTotal(keyword, kind) < 1) {
                continue;
            }
            search(keyword);
            for (unsigned index = 0; index < loaded(kind); ++index) {
                if (fits(index)) {
                    openFromResults(kind, index);
                    return true;
                }
            }
        }
        ADD_FAILURE() << "no " << typeOf(kind) << " " << wanted << " among the results";
        return false;
    }

    // The address the host was last asked to play, "" before any.
    std::string lastStream() {
        const std::vector<std::string> played = screentest::playedAddresses(host());
        return played.empty() ? std::string() : played.back();
    }

    // Touches the play button of song row `row`, then the page's play-all button: each time the
    // page's songs stand at the head of the now-playing list in their order, once each, and the
    // touched song (then the first) is handed to the host.
    void expectPlayingPutsTheSongsAtTheHead(const std::vector<AlbumSongData>& songs,
                                            engine::MenuItem* playRow, unsigned row,
                                            engine::MenuItem* playAll) {
        ASSERT_GT(songs.size(), row);
        ASSERT_NE(playRow, nullptr);
        tapNode(playRow);
        EXPECT_EQ(nowPlayingHead(songs.size()), productCodesOf(songs));
        EXPECT_EQ(session().getNowPlayingSongID(), static_cast<int>(row));
        EXPECT_NE(lastStream().find(songs[row].href), std::string::npos) << lastStream();

        tapNode(playAll);
        EXPECT_EQ(nowPlayingHead(songs.size()), productCodesOf(songs)) << "no song is listed twice";
        EXPECT_EQ(session().getSizeofNowPlayingList(), songs.size());
        EXPECT_EQ(session().getNowPlayingSongID(), 0);
        EXPECT_NE(lastStream().find(songs[0].href), std::string::npos) << lastStream();
    }

    // Touches the page's collect-all button: the add-to-playlist scene opens for every song,
    // named after their album and titled `titleBig5`; it is closed again.
    void expectCollectingAllOpensTheAddScene(engine::MenuItem* collectAll,
                                             const std::vector<AlbumSongData>& songs, const char* titleBig5) {
        ASSERT_FALSE(songs.empty());
        tapNode(collectAll);
        runFrames(2);
        ASSERT_NE(addToPlaylistScene(), nullptr);
        std::string products = songs[0].productCode;
        for (size_t i = 1; i < songs.size(); ++i) {
            products += "&products=" + songs[i].productCode;
        }
        EXPECT_EQ(session().getAddProductCode(), products);
        EXPECT_EQ(session().getInitPlayListName(), songs[0].albumName);
        EXPECT_EQ(session().getAddMessage(), songs[0].albumName);
        EXPECT_EQ(session().getAddTitle(), text(titleBig5));
        director()->popScene();
        runFrames(2);
        ASSERT_EQ(director()->getRunningScene(), scene());
    }

    // Touches the add button of a song row: the add-to-playlist scene opens for that song.
    void expectAddingOneOpensTheAddScene(engine::MenuItem* addRow, const AlbumSongData& song) {
        ASSERT_NE(addRow, nullptr);
        tapNode(addRow);
        runFrames(2);
        ASSERT_NE(addToPlaylistScene(), nullptr);
        EXPECT_EQ(session().getAddProductCode(), song.productCode);
        EXPECT_EQ(session().getInitPlayListName(), song.albumName);
        EXPECT_EQ(session().getAddMessage(), song.songName);
        EXPECT_EQ(session().getAddTitle(), text(Texts::kAddSongTitle));
    }

    // A guest touching each of the buttons sees the sign-in box instead of the add scene.
    void expectEachAsksAGuestToSignIn(std::initializer_list<engine::MenuItem*> buttons) {
        for (engine::MenuItem* button : buttons) {
            ASSERT_NE(button, nullptr);
            m_signInBox->setVisible(false);
            tapNode(button);
            runFrames(2);
            EXPECT_TRUE(m_signInBox->isVisible());
            EXPECT_EQ(addToPlaylistScene(), nullptr);
        }
        m_signInBox->setVisible(false);
    }

    // The page shows no songs under the connection message and the loading mask is gone; the
    // message's button closes it.
    template <class Page>
    void expectConnectionMessageThenClose(Page* page) {
        EXPECT_TRUE(page->songs().empty());
        ASSERT_NE(page->messageBox(), nullptr);
        EXPECT_TRUE(screentest::hasLabelWithText(page->messageBox(), text(Texts::kConnectionFailedPopup)));
        EXPECT_FALSE(m_mask->isVisible());
        tapNode(screentest::findMenuItem(page->messageBox()));
        EXPECT_EQ(page->messageBox(), nullptr);
    }
};
