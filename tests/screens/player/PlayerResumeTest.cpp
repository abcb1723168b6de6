// Playback that picks up where it was: the now-playing list, the chosen song, the repeat mode and
// the position reach the settings store while a song plays, and a new start (a new session store
// over the same store file, a new player) shows the song paused there and plays on from there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerListFixture.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItemToggle.h"

namespace {

constexpr int kSongSeconds = 40;
constexpr int kReachedSecond = 17;

class PlayerResumeTest : public PlayerListFixture {
protected:
    // The process ends: the player and the session store go, the store file is closed. A new
    // start opens it again, as the application's start-up does, and builds a new player.
    void quitAndStartAgain(bool restore = true) {
        player->removeFromParentAndCleanup(true);
        player = nullptr;
        session().Finalize();
        engine::UserDefault::destroyInstance();
        session().Initialize();
        EXPECT_EQ(session().getSizeofNowPlayingList(), 0u);
        restored = restore && session().restorePlayback();
        signInAsGuest();  // the opening scene's sign-in
        host().clearCalls();
        buildPlayer();
    }

    std::vector<std::string> productCodesOfTheList() { return screentest::nowPlayingHead(session()); }

    // The bar's labels go through the host's text shortening: the texts it was asked to fit.
    bool barAskedToShow(const std::string& text) {
        for (const auto& call : host().callsTo("getStringWithEllipsis")) {
            if (call.args.at(0).asString() == text) {
                return true;
            }
        }
        return false;
    }

    bool restored = false;
};

TEST_F(PlayerResumeTest, QuitDuringASongAndStartAgainBringsListSongModeAndPositionBack) {
    buildPlayer();
    startList();
    hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
    tick();
    player->OnClick(item("playerRightButton"));  // the second song
    tick();
    hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
    tick();
    player->mediaCurrentTime(kReachedSecond);
    player->OnClick(toggle("playerRepeatButton"));  // repeat one
    ASSERT_EQ(player->getRepeatMode(), PlayerUIInfo::kRepeatOne);
    tick();  // the frame ends: the list is written

    quitAndStartAgain();
    ASSERT_TRUE(restored);
    EXPECT_EQ(productCodesOfTheList(),
              (std::vector<std::string>{songs[0].productCode, songs[1].productCode, songs[2].productCode}));
    EXPECT_EQ(session().getNowPlayingSongID(), 1);
    EXPECT_EQ(session().getNotificationInfo(), songs[1].singerName + "-" + songs[1].songName);

    // The bar shows the song paused at its position, and nothing was asked of the host.
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPaused);
    EXPECT_EQ(player->getRepeatMode(), PlayerUIInfo::kRepeatOne);
    EXPECT_EQ(toggle("playerRepeatButton")->getSelectedIndex(), 1u);
    EXPECT_TRUE(barAskedToShow(songs[1].songName));
    EXPECT_EQ(label("nowTime")->getString(), "00:17");
    EXPECT_EQ(label("totalTime")->getString(), "00:40");
    EXPECT_FLOAT_EQ(player->progressSlider()->getValue(), kReachedSecond);
    EXPECT_TRUE(toggle("playerPlayPauseButton")->isEnabled());
    EXPECT_EQ(toggle("playerPlayPauseButton")->getSelectedIndex(), 0u);
    for (const char* method : {"setMediaPlayerDataSource", "startMediaPlayer", "setSeekTime"}) {
        EXPECT_TRUE(host().callsTo(method).empty()) << method;
    }

    // Play: the song is handed to the host, and once it plays it is moved to the position.
    tap(centreOf("playerPlayPauseButton"));
    tick();
    const auto sources = host().callsTo("setMediaPlayerDataSource");
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources[0].args.at(0).asString(), streamUrl(songs[1].productCode));  // the new sign-in's id
    EXPECT_TRUE(host().callsTo("setSeekTime").empty());
    hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
    tick();
    const auto seeks = host().callsTo("setSeekTime");
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_EQ(seeks[0].args.at(0).asInt(), kReachedSecond);
    player->mediaCurrentTime(kReachedSecond);  // the host plays on from there
    tick();
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPlaying);
    EXPECT_FALSE(player->isSeeking());
    EXPECT_EQ(label("nowTime")->getString(), "00:17");

    // Played on to 25 s and quit again: the next start is at 25 s.
    player->mediaCurrentTime(25);
    quitAndStartAgain();
    EXPECT_EQ(label("nowTime")->getString(), "00:25");
}

// A song chosen while the restored one waits starts at its beginning: no seek follows.
TEST_F(PlayerResumeTest, AnotherSongChosenBeforePlayStartsAtItsBeginning) {
    buildPlayer();
    startList();
    hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
    tick();
    player->mediaCurrentTime(kReachedSecond);
    tick();
    quitAndStartAgain();
    ASSERT_EQ(player->getState(), PlayerUIInfo::kPaused);

    player->OnClick(item("playerRightButton"));
    tick();
    hostReports(PlayerUIInfo::kPlaying, kSongSeconds);
    tick();
    EXPECT_EQ(session().getNowPlayingSongID(), 1);
    EXPECT_TRUE(host().callsTo("setSeekTime").empty());
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPlaying);

    // Its position is the one the next start finds, not the old song's.
    quitAndStartAgain();
    EXPECT_EQ(label("nowTime")->getString(), "00:00");
}

// A list this client did not write, or one damaged on the disk, is ignored whole with a log
// line: the list stays empty and the player starts without a song.
TEST_F(PlayerResumeTest, DamagedOrForeignSavedListIsIgnored) {
    const std::string song =
        "{\"productCode\":\"P1\",\"href\":\"http://127.0.0.1:1/stream/audio/P1.wav\",\"songName\":\"A\"}";
    struct SavedCase {
        const char* name;
        std::string text;
    };
    const SavedCase cases[] = {
        {"not json", "{\"format\":\"cantora-now-pl"},
        {"an array", "[" + song + "]"},
        {"another format", "{\"format\":\"other-player/1\",\"songs\":[" + song + "]}"},
        {"no format", "{\"songs\":[" + song + "]}"},
        {"songs not a list", "{\"format\":\"cantora-now-playing/1\",\"songs\":{}}"},
        {"a song that is a number", "{\"format\":\"cantora-now-playing/1\",\"songs\":[" + song + ",7]}"},
        {"a song without a stream",
         "{\"format\":\"cantora-now-playing/1\",\"songs\":[" + song + ",{\"productCode\":\"P2\"}]}"},
        {"a name that is a number",
         "{\"format\":\"cantora-now-playing/"
         "1\",\"songs\":[{\"productCode\":\"P3\",\"href\":\"h\",\"songName\":5}]}"},
        {"nested too deep", std::string(5000, '[')},
    };
    buildPlayer();
    for (const SavedCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::UserDefault::getInstance()->setStringForKey("NOWPLAYINGLIST", c.text);
        engine::UserDefault::getInstance()->setIntegerForKey("NOWPLAYINGSONG", 0);
        engine::UserDefault::getInstance()->flush();
        m_log.clear();
        quitAndStartAgain();
        EXPECT_FALSE(restored);
        EXPECT_TRUE(logContains("the saved now-playing list is ignored")) << c.name;
        EXPECT_EQ(session().getSizeofNowPlayingList(), 0u);
        EXPECT_EQ(session().getNowPlayingSongID(), -1);
        EXPECT_EQ(player->getState(), PlayerUIInfo::kStopped);
        EXPECT_FALSE(toggle("playerPlayPauseButton")->isEnabled());
    }

    // The same song in this client's own form is taken back.
    engine::UserDefault::getInstance()->setStringForKey(
        "NOWPLAYINGLIST", "{\"format\":\"cantora-now-playing/1\",\"songs\":[" + song + "]}");
    quitAndStartAgain();
    EXPECT_TRUE(restored);
    EXPECT_EQ(productCodesOfTheList(), std::vector<std::string>{"P1"});
    EXPECT_EQ(player->getState(), PlayerUIInfo::kPaused);
}

// Without the start-up's call nothing comes back; a sign-out's cleared list is what the next
// start finds.
TEST_F(PlayerResumeTest, NothingIsRestoredWithoutTheCallOrAfterTheListWasCleared) {
    buildPlayer();
    startList();
    tick();
    quitAndStartAgain(false);
    EXPECT_EQ(session().getSizeofNowPlayingList(), 0u);
    EXPECT_EQ(player->getState(), PlayerUIInfo::kStopped);

    ASSERT_TRUE(session().restorePlayback());  // still stored
    session().setNowPlayingSongID(-1);
    session().clearNowPlayingList();
    tick();
    quitAndStartAgain();
    EXPECT_FALSE(restored);
    EXPECT_EQ(session().getSizeofNowPlayingList(), 0u);
}

}  // namespace
