/*
 * Tests the list of songs being played, its limit of 2000 entries, and the notification text made
 * from the current one. Whether a song was marked through addDataToMAPPlayingList decides where
 * addDataToNowPlayingList puts it: marked songs go to the front, others to the end. On a full list
 * a new song pushes out the entry at the opposite end, along with its mark if no other copy
 * remains. The last tests read the notification text from a second thread and through the host
 * entry point, where the life of the store matters.
 */
#include <atomic>
#include <memory>
#include <thread>

#include "SessionTestSupport.h"
#include "host/HostEntryPoints.h"
#include "session/DataManager.h"

namespace {

NowPlayingListData song(const std::string& code, const std::string& singer = "S",
                        const std::string& name = "N") {
    NowPlayingListData entry;
    entry.productCode = code;
    entry.singerName = singer;
    entry.songName = name;
    entry.mediaType = "audio";
    return entry;
}

std::string code(int number) {
    return "P" + std::to_string(number);
}

class NowPlayingListTest : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        m_store.Initialize();
    }

    // As the screens play a song: mark it played, then add it (it goes to the front).
    void play(const NowPlayingListData& entry) {
        m_store.addDataToMAPPlayingList(entry.productCode, true);
        m_store.addDataToNowPlayingList(entry);
    }

    // Reads the codes from front to back, so a test can compare the whole order at once.
    std::vector<std::string> codes() const {
        std::vector<std::string> result;
        for (size_t i = 0; i < m_store.getSizeofNowPlayingList(); ++i) {
            result.push_back(m_store.getNowPlayingListByIndex(i).productCode);
        }
        return result;
    }

    DataManager m_store;
};

TEST_F(NowPlayingListTest, PlayedSongsGoToTheFrontAndOthersToTheEnd) {
    play(song("A"));
    // X has no mark, so it is appended behind A; B is marked and goes in front of both.
    m_store.addDataToNowPlayingList(song("X"));
    play(song("B"));
    EXPECT_EQ(codes(), (std::vector<std::string>{"B", "A", "X"}));
}

TEST_F(NowPlayingListTest, PresentSongMovesToTheFrontWithTheLengthUnchanged) {
    // Played from C to A, because each one lands in front of the one before it.
    for (const char* c : {"C", "B", "A"}) {
        play(song(c));
    }
    ASSERT_EQ(codes(), (std::vector<std::string>{"A", "B", "C"}));
    // C is at index 2. It is taken out there and put in front, so A and B each move back by one
    // and the length stays 3.
    play(song("C", "new singer"));
    EXPECT_EQ(codes(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(m_store.getNowPlayingListByIndex(0).singerName, "new singer")
        << "the new copy replaces the old";
}

TEST_F(NowPlayingListTest, FindExistIdOfAnAbsentCodeIsTheListSize) {
    EXPECT_EQ(m_store.findExistID("none"), 0u);
    for (const char* c : {"C", "B", "A"}) {
        play(song(c));
    }
    EXPECT_EQ(m_store.findExistID("A"), 0u);
    EXPECT_EQ(m_store.findExistID("C"), 2u);
    // The size doubles as "not found", so callers have to compare the result with it before using
    // it as an index.
    EXPECT_EQ(m_store.findExistID("none"), 3u);
    EXPECT_EQ(m_store.findExistID(""), 3u);
}

TEST_F(NowPlayingListTest, ReadOutsideTheListIsAnEmptyEntry) {
    play(song("A"));
    EXPECT_EQ(m_store.getNowPlayingListByIndex(1).productCode, "");
    // size_t(-1) is the largest index there is; a bounds check that adds 1 to it would wrap around
    // to 0 and let it through.
    EXPECT_EQ(m_store.getNowPlayingListByIndex(size_t(-1)).productCode, "");
}

TEST_F(NowPlayingListTest, FullListOfAppendedSongsDropsTheFrontOne) {
    // Without marks the songs are appended, so P0 stays at the front and is the first to go.
    for (int i = 0; i < 2000; ++i) {
        m_store.addDataToNowPlayingList(song(code(i)));
    }
    m_store.addDataToMAPPlayingList(code(0), false);  // a mark with any flag goes with its song
    m_store.addDataToMAPPlayingList("unrelated", true);
    ASSERT_EQ(m_store.getSizeofNowPlayingList(), 2000u);

    m_store.addDataToNowPlayingList(song(code(2000)));
    EXPECT_EQ(m_store.getSizeofNowPlayingList(), 2000u);
    // P0 left and the others moved up by one: P1 is now at 0 and P2000 at 1999.
    EXPECT_EQ(m_store.getNowPlayingListByIndex(0).productCode, code(1));
    EXPECT_EQ(m_store.getNowPlayingListByIndex(1999).productCode, code(2000));
    EXPECT_EQ(m_store.findExistID(code(0)), 2000u);
    EXPECT_FALSE(m_store.isAlreadyInPlayingList(code(0)));
    EXPECT_TRUE(m_store.isAlreadyInPlayingList("unrelated"));
}

TEST_F(NowPlayingListTest, DroppingOneOfTwoCopiesKeepsTheOtherFindable) {
    m_store.addDataToNowPlayingList(song("X"));
    m_store.addDataToNowPlayingList(song("X"));  // not played: appended again
    // The mark is set only after both copies are in; set earlier, it would have made the second X
    // replace the first.
    m_store.addDataToMAPPlayingList("X", true);
    // The two X and the 1998 songs from P2 to P1999 fill the list to exactly 2000.
    for (int i = 2; i < 2000; ++i) {
        m_store.addDataToNowPlayingList(song(code(i)));
    }
    m_store.addDataToNowPlayingList(song(code(2000)));  // drops the first X
    // With the first X gone, the second has moved to index 0. Anything that tracks codes must now
    // point to that copy, and the mark has to stay as long as it is there.
    EXPECT_EQ(m_store.findExistID("X"), 0u);
    EXPECT_TRUE(m_store.isAlreadyInPlayingList("X")) << "a copy is still in the list";

    m_store.addDataToNowPlayingList(song(code(2001)));  // drops the second X
    EXPECT_EQ(m_store.findExistID("X"), 2000u);
    EXPECT_FALSE(m_store.isAlreadyInPlayingList("X"));
}

TEST_F(NowPlayingListTest, FullListOfPlayedSongsDropsTheOldestAndItsPlayedMark) {
    for (int i = 0; i < 2000; ++i) {
        play(song(code(i)));
    }
    ASSERT_EQ(m_store.getNowPlayingListByIndex(1999).productCode, code(0)) << "the first played is the last";

    // Played songs enter at the front, so room is made at the end, where P0 is. Dropping the front
    // instead would lose P1999, the song added just before.
    play(song(code(2000)));
    EXPECT_EQ(m_store.getSizeofNowPlayingList(), 2000u);
    EXPECT_EQ(m_store.getNowPlayingListByIndex(0).productCode, code(2000));
    EXPECT_EQ(m_store.getNowPlayingListByIndex(1).productCode, code(1999))
        << "the song added just before stays";
    EXPECT_EQ(m_store.findExistID(code(0)), 2000u);
    EXPECT_FALSE(m_store.isAlreadyInPlayingList(code(0)));
    EXPECT_TRUE(m_store.isAlreadyInPlayingList(code(1)));
}

TEST_F(NowPlayingListTest, AlbumPlayedOntoAFullListKeepsAllItsSongsInOrder) {
    for (int i = 0; i < 2000; ++i) {
        play(song(code(i)));
    }
    // The screens add an album from its last song to its first.
    for (const char* c : {"T5", "T4", "T3", "T2", "T1"}) {
        play(song(c));
    }
    std::vector<std::string> front = codes();
    // Six entries cover the five new songs and the first old one, which shows that the album went
    // in without a gap. The five songs dropped for it came from the far end.
    front.resize(6);
    EXPECT_EQ(front, (std::vector<std::string>{"T1", "T2", "T3", "T4", "T5", code(1999)}));
    EXPECT_EQ(m_store.getSizeofNowPlayingList(), 2000u);
}

TEST_F(NowPlayingListTest, PresentSongOnAFullListMovesWithoutDroppingAnything) {
    for (int i = 0; i < 2000; ++i) {
        play(song(code(i)));
    }
    const struct {
        const char* name;
        int replayed;
    } cases[] = {{"the front entry", 1999}, {"the oldest entry", 0}, {"one in the middle", 1000}};
    // The cases share one list and run in this order. At the start P1999 is at the front and P0 at
    // the end.
    for (const auto& testCase : cases) {
        play(song(code(testCase.replayed)));
        EXPECT_EQ(m_store.getSizeofNowPlayingList(), 2000u) << testCase.name;
        EXPECT_EQ(m_store.getNowPlayingListByIndex(0).productCode, code(testCase.replayed)) << testCase.name;
        EXPECT_TRUE(m_store.isAlreadyInPlayingList(code(testCase.replayed))) << testCase.name;
    }
    // Once P0 has moved to the front, P1 is the last entry and would be the first victim of a
    // wrong drop.
    EXPECT_LT(m_store.findExistID(code(1)), 2000u) << "no other song was dropped";
}

TEST_F(NowPlayingListTest, NotificationTextFollowsTheCurrentSong) {
    EXPECT_EQ(m_store.getNotificationInfo(), "");
    play(song("B", "B-singer", "B-song"));
    play(song("A", "A", "B"));
    // A was played last and is at index 0; its singer "A" and name "B" are joined with a hyphen.
    m_store.setNowPlayingSongID(0);
    EXPECT_EQ(m_store.getNotificationInfo(), "A-B");

    // The current index stays 0 while the list shifts beneath it, so the text follows the
    // position, not the song that was there.
    play(song("B", "B-singer", "B-song"));  // moves to the front, under the current index
    EXPECT_EQ(m_store.getNotificationInfo(), "B-singer-B-song");

    m_store.setNowPlayingSongID(5);
    EXPECT_EQ(m_store.getNotificationInfo(), "") << "an index past the list names no song";
    // Index 1 names a song again, so the empty text after the next line comes from clearing the
    // list.
    m_store.setNowPlayingSongID(1);
    m_store.clearNowPlayingList();
    EXPECT_EQ(m_store.getNotificationInfo(), "");
}

TEST_F(NowPlayingListTest, NotificationTextIsReadableWhileTheEngineThreadChangesIt) {
    play(song("B", "singer two", "song two"));
    play(song("A", "singer one", "song one"));
    m_store.setNowPlayingSongID(0);
    std::atomic<bool> done{false};
    std::atomic<int> unexpected{0};
    // Plays the host's part: it reads without pause while the test thread switches songs, and
    // counts each text that is neither of the two whole ones, such as a mixture.
    std::thread host([&] {
        while (!done) {
            std::string text = m_store.getNotificationInfo();
            if (text != "singer one-song one" && text != "singer two-song two") {
                ++unexpected;
            }
        }
    });
    for (int i = 0; i < 2000; ++i) {
        // Index 0 is A and index 1 is B, so the text changes on every round.
        m_store.setNowPlayingSongID(i % 2);
    }
    // Has to come before join, as the reader loops until it sees the flag.
    done = true;
    host.join();
    EXPECT_EQ(unexpected, 0);
}

}  // namespace

namespace {

class NotificationEntryPointTest : public NowPlayingListTest {};

TEST_F(NotificationEntryPointTest, HostReadsTheTextCutAtACharacterBoundary) {
    // "歌" is three bytes: 2 + 165 x 3 = 497 bytes, so byte 499 falls inside the 167th character.
    std::string name;
    // 200 characters make 600 bytes, well over what the host is given.
    for (int i = 0; i < 200; ++i) {
        name += "歌";
    }
    play(song("A", "S", name));
    m_store.setNowPlayingSongID(0);

    const std::string text = HostEntryPoints::nativeGetNotificationInfo();
    EXPECT_EQ(text.size(), 497u);
    // Of the 497 bytes two are "S-", which leaves 495 for 165 whole characters.
    EXPECT_EQ(text, "S-" + name.substr(0, 495));

    // A short text after the long one shows that nothing of the earlier answer is left over.
    play(song("B", "A", "B"));
    EXPECT_EQ(HostEntryPoints::nativeGetNotificationInfo(), "A-B");
}

TEST_F(NotificationEntryPointTest, HostGetsNothingOnceTheStoreIsGone) {
    {
        DataManager other;
        other.Initialize();
        other.addDataToMAPPlayingList("A", true);
        other.addDataToNowPlayingList(song("A", "A", "B"));
        other.setNowPlayingSongID(0);
        EXPECT_EQ(HostEntryPoints::nativeGetNotificationInfo(), "A-B");
    }
    EXPECT_EQ(HostEntryPoints::nativeGetNotificationInfo(), "");
}

TEST_F(NotificationEntryPointTest, OnlyTheStoreThatAnswersTheHostTakesItsAnswerAway) {
    play(song("A", "A", "B"));
    m_store.setNowPlayingSongID(0);
    {
        DataManager unused;  // never initialised: the host still reads the running store
    }
    EXPECT_EQ(HostEntryPoints::nativeGetNotificationInfo(), "A-B");

    auto older = std::make_unique<DataManager>();
    // Initialize makes this store the one that answers the host, in place of m_store.
    older->Initialize();
    DataManager newer;  // constructed later, not initialised: the older store still answers
    older.reset();
    // m_store still has a current song, but the host doesn't fall back to it, nor to the newer
    // store.
    EXPECT_EQ(HostEntryPoints::nativeGetNotificationInfo(), "") << "the store that answered is gone";
}

}  // namespace
