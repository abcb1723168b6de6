// The full player's four content views inside the screen, against the demo service: each shows
// the current song's data, a new song reloads the view on show, and a failed answer shows its
// message over the full player and leaves the song playing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CatalogueService.h"
#include "FullPlayerFixture.h"
#include "ServiceData.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/ScrollView.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "framework/widgets/LayerLoading.h"
#include "screens/common/PlayActions.h"
#include "screens/player/AlbumsLayer.h"
#include "screens/player/IntroductionLayer.h"
#include "screens/player/LyricLayer.h"
#include "screens/player/SingerMVs.h"
#include "support/Screenshots.h"

namespace {

const char* const kNoLyricsText = "暫無歌詞資料";
// shownText() ends each label with a line break, so this text is found whether the box draws the
// message in one label or in two that follow each other.
const char* const kConnectionFailedText = "請確認連線\n連線失敗";

class FullPlayerViewsTest : public FullPlayerFixture {
protected:
    // The base fixture goes first, since albumSongs() needs what it sets up. A failed ASSERT here
    // keeps the test body from running, so the tests may use songs[0] without checking again.
    void SetUp() override {
        FullPlayerFixture::SetUp();
        songs = albumSongs(0);
        ASSERT_GE(songs.size(), 2u);
    }

    // A reference into the demo service's own store, so the expected values come from the same
    // data the views are served.
    service::CatalogueStore& catalogue() { return catalogueService().data().catalogue(); }
    // The player's list carries ids as text while the store looks them up as integers; std::stoll
    // throws on text that does not start with a number.
    int64_t number(const std::string& text) { return std::stoll(text); }

    // Plays the songs, lets the host report the first playing and opens the full player.
    FullPlayerLayer* openWhilePlaying(const std::vector<NowPlayingListData>& list) {
        // The order matters: the host's report needs a song already started, and the two ticks let
        // the report take effect before the screen opens. The screen may come back null, so each
        // caller asserts on the result.
        playSongs(list);
        player->mediaPlayerPreparedDone(PlayerUIInfo::kPlaying, 200);
        tick(2);
        return openFullPlayer();
    }
    // Chooses the view and waits until it says it shows the current song's data.
    void showView(int view) {
        chooseView(view);
        // Both conditions are needed: the flag tells that data was taken in, the overlay that the
        // screen is free again. A failed ASSERT in a helper leaves just the helper, so the test
        // itself carries on with its next line.
        ASSERT_TRUE(stepUntil([&] {
            return FullPlayerShared::m_bLoadData[view] && !fullPlayer()->loadingOverlay()->isVisible();
        }));
    }
    LyricLayer* lyrics() {
        // The lyrics and introduction views are scroll views whose container is the page itself,
        // hence the two casts; the albums and videos views are the page directly. The casts are
        // unchecked, so they must change together with the screen's content views.
        return static_cast<LyricLayer*>(
            static_cast<engine::ScrollView*>(fullPlayer()->contentView(FullPlayerShared::kLyrics))
                ->getContainer());
    }
    IntroductionLayer* introduction() {
        return static_cast<IntroductionLayer*>(
            static_cast<engine::ScrollView*>(fullPlayer()->contentView(FullPlayerShared::kIntroduction))
                ->getContainer());
    }
    AlbumsLayer* albums() {
        return static_cast<AlbumsLayer*>(fullPlayer()->contentView(FullPlayerShared::kAlbums));
    }
    SingerMVs* videos() {
        return static_cast<SingerMVs*>(fullPlayer()->contentView(FullPlayerShared::kVideos));
    }

    // The introduction holds the singer's and the album's descriptions (two answers, in any order).
    bool introductionShows(const service::AlbumRecord& album) {
        // Compares the first 12 bytes, which is four characters of three-byte UTF-8 text. A null
        // label never matches, while an empty expected text matches any label.
        const auto holds = [](engine::Label* label, const std::string& text) {
            return label && label->getString().find(text.substr(0, 12)) != std::string::npos;
        };
        return holds(introduction()->singerDescription(), album.singer.description) &&
               holds(introduction()->albumDescription(), album.description);
    }
    // The texts of the view's shown labels joined, one per line.
    static std::string shownText(engine::Node* view) {
        std::string text;
        for (engine::Label* label : shownLabels(view)) {
            text += label->getString() + "\n";
        }
        return text;
    }

    std::vector<NowPlayingListData> songs;
};

TEST_F(FullPlayerViewsTest, EveryViewShowsTheCurrentSongsDataFromTheService) {
    const NowPlayingListData& song = songs[0];
    ASSERT_NE(openWhilePlaying(songs), nullptr);
    const service::AlbumRecord album = catalogue().albumById(number(song.albumId)).value();

    showView(FullPlayerShared::kLyrics);
    const std::optional<std::string> text = catalogue().lyrics(song.songCode);
    // Whether the first song has lyrics depends on the catalogue, so both outcomes are covered.
    // The page's first line is searched for inside the raw text because the raw text still carries
    // its line marks.
    if (text) {
        ASSERT_FALSE(lyrics()->lines().empty());
        EXPECT_NE(text->find(lyrics()->lines().front().text), std::string::npos);
    } else {
        EXPECT_NE(shownText(lyrics()).find(kNoLyricsText), std::string::npos);
    }

    showView(FullPlayerShared::kIntroduction);
    // The loaded flag does not wait for the singer's answer, so showView() can return with one
    // description still on its way. Waiting on the texts themselves covers either order.
    EXPECT_TRUE(stepUntil([&] { return introductionShows(album); }));

    showView(FullPlayerShared::kAlbums);
    const std::vector<service::AlbumRecord> singerAlbums = catalogue().albumsOfSinger(album.singer.id, 100);
    ASSERT_FALSE(albums()->albums().empty());
    // The page may show fewer albums than the catalogue lists, so the size is an upper bound. The
    // first album must agree, and the loop below checks that each one shown belongs to the singer.
    EXPECT_LE(albums()->albums().size(), singerAlbums.size());
    EXPECT_EQ(albums()->albums().front().albumId, std::to_string(singerAlbums.front().id));
    for (const AlbumData& shown : albums()->albums()) {
        bool bySinger = false;
        for (const service::AlbumRecord& record : singerAlbums) {
            bySinger = bySinger || std::to_string(record.id) == shown.albumId;
        }
        EXPECT_TRUE(bySinger) << shown.albumName;
    }

    showView(FullPlayerShared::kVideos);
    const std::vector<service::MusicVideoRecord> singerVideos = catalogue().musicVideos(album.singer.id, 100);
    // Either both lists are empty or neither is, which makes the two front() calls below valid.
    ASSERT_EQ(videos()->videos().empty(), singerVideos.empty());
    if (!singerVideos.empty()) {
        EXPECT_EQ(videos()->videos().front().productCode, singerVideos.front().productCode);
    }
    EXPECT_EQ(session().getNowPlayingSongID(), 0) << "the song goes on";
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPlaying);
}

TEST_F(FullPlayerViewsTest, ANewSongReloadsTheViewOnShow) {
    ASSERT_NE(openWhilePlaying(songs), nullptr);
    showView(FullPlayerShared::kIntroduction);
    // A song of another album and singer.
    const std::vector<NowPlayingListData> other = albumSongs(1);
    ASSERT_FALSE(other.empty());
    // With the same singer the old description would already satisfy introductionShows(), and the
    // reload would go unproved.
    ASSERT_NE(other[0].singerId, songs[0].singerId);
    const service::AlbumRecord album = catalogue().albumById(number(other[0].albumId)).value();

    ASSERT_TRUE(PlayActions::playOne(other[0]));
    runFrames(1);
    // Must be checked right after the one frame that brings the song change to the screen: the
    // reload raises the flag again as soon as its answer is in.
    EXPECT_FALSE(FullPlayerShared::m_bLoadData[FullPlayerShared::kIntroduction]);
    ASSERT_TRUE(stepUntil([&] { return FullPlayerShared::m_bLoadData[FullPlayerShared::kIntroduction]; }));
    EXPECT_TRUE(stepUntil([&] { return introductionShows(album); }));
    EXPECT_FALSE(FullPlayerShared::m_bLoadData[FullPlayerShared::kAlbums]) << "loads when it is chosen";
    EXPECT_EQ(markedRow(), 0);
}

TEST_F(FullPlayerViewsTest, ASongWithoutLyricsShowsTheMessage) {
    std::vector<NowPlayingListData> list;
    // Looks through the first six albums and keeps one song. The break leaves just the inner loop;
    // the outer one stops because the list is no longer empty.
    for (unsigned albumIndex = 0; albumIndex < 6 && list.empty(); ++albumIndex) {
        for (const NowPlayingListData& song : albumSongs(albumIndex)) {
            if (!catalogue().lyrics(song.songCode)) {
                list.push_back(song);
                break;
            }
        }
    }
    ASSERT_FALSE(list.empty()) << "the catalogue has a song without lyrics";
    ASSERT_NE(openWhilePlaying(list), nullptr);
    showView(FullPlayerShared::kLyrics);
    EXPECT_NE(shownText(lyrics()).find(kNoLyricsText), std::string::npos) << shownText(lyrics());
}

// A view whose answer fails.
struct FailureCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores, and must differ between cases.
    const char* name;
    // Serves both as the argument to chooseView() and as the index into m_bLoadData.
    int view;
    const char* operation;  // the service operation made to fail
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its output
// instead of the struct's raw bytes.
void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class FullPlayerViewFailureTest : public FullPlayerViewsTest,
                                  public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FullPlayerViewFailureTest, ShowsTheConnectionMessageOverThePlayerAndTheSongGoesOn) {
    const FailureCase& failure = GetParam();
    FullPlayerLayer* screen = openWhilePlaying(songs);
    ASSERT_NE(screen, nullptr);
    // Set before the view is chosen, so the request that choosing sends meets the fault. For the
    // lyrics case the value reads "MusicPlayInfo:500".
    setServiceFault("status", std::string(failure.operation) + ":500");
    chooseView(failure.view);
    // Holds a reference of its own, so the box can still be asked for its state after the screen
    // has taken it away.
    engine::RefPtr<CustomPopUpBox> box;
    ASSERT_TRUE(stepUntil([&] {
        for (engine::Node* child : screen->getChildren()) {
            // The sign-in prompt is left out because it can be a child of the screen and of the
            // same class; without that test it could be taken for the failure box.
            if (auto* shown = dynamic_cast<CustomPopUpBox*>(child);
                shown && shown->isVisible() && shown != screen->signInPrompt()) {
                box = engine::RefPtr<CustomPopUpBox>(shown);
            }
        }
        return box != nullptr;
    }));
    EXPECT_NE(shownText(box.get()).find(kConnectionFailedText), std::string::npos) << shownText(box.get());
    EXPECT_FALSE(screen->loadingOverlay()->isVisible());
    EXPECT_FALSE(FullPlayerShared::m_bLoadData[failure.view]);
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPlaying);
    EXPECT_EQ(session().getNowPlayingSongID(), 0);

    // Its button is reachable: the box goes (hidden or taken away) and the screen answers again.
    tapNode(box->getButtonMenu()->getChildren().at(0));
    EXPECT_TRUE(!box->isVisible() || box->getParent() == nullptr);
    // The tap gets through to the switcher only if the box no longer takes the touches, so
    // reaching the song list proves that it is really gone.
    tapNode(screen->switcherButton());
    EXPECT_EQ(screen->presentation(), FullPlayerLayer::Presentation::SongList);
}

// The introduction case fails the album's request because that answer decides the page's loaded
// flag. Failing getSingerAlbum there would leave the flag up and break the check that it stays
// down.
INSTANTIATE_TEST_SUITE_P(
    Views, FullPlayerViewFailureTest,
    ::testing::Values(FailureCase{"Lyrics", FullPlayerShared::kLyrics, "MusicPlayInfo"},
                      FailureCase{"Introduction", FullPlayerShared::kIntroduction, "getAlbumInfo"},
                      FailureCase{"Albums", FullPlayerShared::kAlbums, "getSingerAlbum"},
                      FailureCase{"Videos", FullPlayerShared::kVideos, "getOnlineMV"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
