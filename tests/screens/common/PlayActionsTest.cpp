/*
 * Checks how songs become entries of the now-playing list and how playing them reorders that list
 * and starts a stream. Entries are built by song(), passed through PlayActions, and the outcome is
 * read back from three places: the codes in the list, the session's current index and the
 * addresses that were played.
 */
#include <gtest/gtest.h>

#include "screens/common/PlayActions.h"
#include "support/PlaybackScreenFixture.h"

namespace {

NowPlayingListData song(const std::string& code) {
    AlbumSongData data;
    data.productCode = code;
    data.songName = "song " + code;
    data.albumId = "A1";
    data.href = "http://127.0.0.1:1/stream/" + code + ".wav?cuid=x";
    return PlayActions::entryForSong(data);
}

using PlayActionsTest = PlaybackScreenFixture;

TEST_F(PlayActionsTest, EntryOfASongRefersToItsAlbumAndIsAudio) {
    const NowPlayingListData entry = song("P1");
    EXPECT_EQ(entry.albumRef, "A1");
    EXPECT_EQ(entry.albumCode, "");
    EXPECT_EQ(entry.mediaType, "audio");
    EXPECT_EQ(entry.href, "http://127.0.0.1:1/stream/P1.wav?cuid=x");
}

TEST_F(PlayActionsTest, PlayAllPutsTheSongsFirstInTheirOrderAndPlaysTheFirst) {
    // The user id has to be set before playing: the entry's address carries "cuid=x", and it is
    // played as "cuid=U7".
    session().setChannelUserId("U7");
    // OLD is listed before playAll names it again, so the result shows that a repeated song takes
    // its place in the new order (A, B, OLD, C) instead of appearing twice.
    PlayActions::playOne(song("OLD"));
    ASSERT_TRUE(PlayActions::playAll({song("A"), song("B"), song("OLD"), song("C")}));
    EXPECT_EQ(nowPlayingCodes(), (std::vector<std::string>{"A", "B", "OLD", "C"}));
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
    EXPECT_EQ(playedAddresses(), (std::vector<std::string>{"http://127.0.0.1:1/stream/OLD.wav?cuid=U7",
                                                           "http://127.0.0.1:1/stream/A.wav?cuid=U7"}));
}

TEST_F(PlayActionsTest, PlayOneMovesASongAlreadyListedToTheFront) {
    PlayActions::putAtHead({song("A"), song("B"), song("C")});
    ASSERT_TRUE(PlayActions::playOne(song("C")));
    EXPECT_EQ(nowPlayingCodes(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
}

TEST_F(PlayActionsTest, NothingToPlayStartsNothing) {
    EXPECT_FALSE(PlayActions::playAll({}));
    PlayActions::putAtHead({song("A")});
    // putAtHead lists a song without playing it, and index 0 is set so that a refused play can be
    // seen to leave it alone.
    session().setNowPlayingSongID(0);
    EXPECT_FALSE(PlayActions::playNowPlayingEntry(session().findExistID("absent")));
    EXPECT_EQ(session().getNowPlayingSongID(), 0);
    EXPECT_TRUE(playedAddresses().empty());
}

}  // namespace
