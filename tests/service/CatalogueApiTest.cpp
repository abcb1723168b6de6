/*
 * Drives the catalogue and playlist calls in-process by handing query strings to
 * CatalogueApi::handle() and reading the JSON it returns. Playlist tests first obtain a cuid from
 * the account API, which works on the same data, and pass it along as the caller's identity. Where
 * an answer cannot show what is stored, the database is queried directly, and the songs used as
 * input are also picked from it.
 */
#include <gtest/gtest.h>

#include "ServiceTestData.h"
#include "accounts/RateLimiter.h"
#include "http/AccountApi.h"
#include "http/CatalogueApi.h"

namespace service {
namespace {

using testing::ManualClock;
using testing::TestDataDirectory;

// Each test gets a new fixture and with it a data directory of its own, so playlists made in one
// test do not count towards the limits in another.
class CatalogueApiTest : public ::testing::Test {
protected:
    // Expects status 200 even for refused operations, because those are reported in a member of
    // the body. Calls that should be turned away with another status have to go to m_api.handle()
    // directly.
    Json::Value act(const std::string& query) {
        ApiAnswer answer = m_api.handle(QueryParams::parse(query), m_links);
        EXPECT_EQ(200, answer.status) << query;
        return answer.body;
    }

    // Puts the account into the query as it is, so callers pass it already encoded, as in
    // demo%40cantora.test.
    std::string signIn(const std::string& account, const std::string& password) {
        Json::Value answer =
            m_accountApi
                .login(QueryParams::parse("?&servicecode=cantora&account=" + account +
                                          "&password=" + password + "&fbuserid=&fbemail=&useragent=UA"),
                       "127.0.0.1")
                .body;
        return answer["response"]["user"]["cuid"].asString();
    }

    // The session has a valid cuid but no account behind it, which is what the refusals for guests
    // need.
    std::string guest() {
        return m_accountApi
            .login(QueryParams::parse("?&servicecode=cantora&imei=77&useragent=UA"), "127.0.0.1")
            .body["response"]["user"]["cuid"]
            .asString();
    }

    // Sorting by id makes the choice repeatable, and separate ranges do not overlap:
    // productCodes(3) gives the first three songs, productCodes(1, 10) the eleventh. Fewer codes
    // come back when the table ends early.
    std::vector<std::string> productCodes(int count, int skip = 0) {
        SqliteStatement select =
            m_data.database().prepare("SELECT product_code FROM songs ORDER BY id LIMIT ?1 OFFSET ?2");
        select.bind(1, count).bind(2, skip);
        std::vector<std::string> codes;
        while (select.step()) {
            codes.push_back(select.text(0));
        }
        return codes;
    }

    // Repeats the products key once per song. For an empty list it adds nothing, so the key is
    // then absent from the query and not just empty.
    static std::string productsQuery(const std::vector<std::string>& codes) {
        std::string query;
        for (const std::string& code : codes) {
            query += "&products=" + code;
        }
        return query;
    }

    Json::Value playlists(const std::string& cuid) { return act("act=MultiPlayList&csid=1&cuid=" + cuid); }

    std::string playlistNamed(const std::string& cuid, const std::string& name) {
        // The answer is kept in a variable because the loop refers into it; looping over a member
        // of the temporary would leave the reference dangling before C++23.
        Json::Value answer = playlists(cuid);
        for (const Json::Value& list : answer["getMyMultiPlayList"]) {
            if (list["ListName"].asString() == name) {
                return list["PlayListId"].asString();
            }
        }
        // No list of that name; callers get an empty id.
        return std::string();
    }

    // Returns the bare status word, so the tests can compare the rules one by one.
    std::string add(const std::string& cuid, const std::string& playlist,
                    const std::vector<std::string>& codes) {
        return act("act=AddMyPlaylist&csid=1&cuid=" + cuid + productsQuery(codes) +
                   "&playlistid=" + playlist)["status"]
            .asString();
    }

    // Keeps the order of the answer, which the tests on adding songs rely on. A list that is gone
    // or belongs to someone else shows up as empty.
    std::vector<std::string> songsOf(const std::string& cuid, const std::string& playlist) {
        std::vector<std::string> codes;
        Json::Value answer =
            act("act=MyPlayList&csid=1&cuid=" + cuid + "&deviceid=1&playlistid=" + playlist + "&ua=ap");
        for (const Json::Value& song : answer["getMyPlayList"]) {
            codes.push_back(song["ProductCode"].asString());
        }
        return codes;
    }

    // Built from top to bottom and destroyed in reverse: the APIs work on the stores inside
    // m_data, which needs the directory and the clock before it.
    TestDataDirectory m_directory;
    ManualClock m_clock;
    ServiceData m_data{m_directory.path(), 1, m_clock.clock()};
    // A thousand requests per window leave room for the repeated sign-ins, so limiting does not
    // disturb these tests.
    RateLimiter m_limiter{1000, 60000, m_clock.clock()};
    AccountApi m_accountApi{m_data.accounts(), m_limiter};
    CatalogueApi m_api{m_data.catalogue(), m_data.accounts(), m_data.playlists()};
    MediaLinks m_links{"http://127.0.0.1:18480"};
};

TEST_F(CatalogueApiTest, EveryUserHasADefaultPlaylistThatCannotBeDeleted) {
    std::string cuid = signIn("demo%40cantora.test", "demo1234");
    Json::Value answer = playlists(cuid);
    ASSERT_EQ(1u, answer["getMyMultiPlayList"].size());
    EXPECT_EQ("我的最愛", answer["getMyMultiPlayList"][0]["ListName"].asString());
    EXPECT_TRUE(answer["getMyMultiPlayList"][0]["PlayListId"].isString());
    ASSERT_TRUE(answer["MaxListCount"].isInt());
    EXPECT_EQ(10, answer["MaxListCount"].asInt());
    std::string id = answer["getMyMultiPlayList"][0]["PlayListId"].asString();
    // The default list is refused with a word of its own, different from the FAILURE given for
    // other lists that cannot be deleted.
    EXPECT_EQ("DEFAULT_PLAYLIST",
              act("act=delMultiPlayList&playlistid=" + id + "&cuid=" + cuid)["delMultiPlayList"].asString());
    EXPECT_EQ(1u, playlists(cuid)["getMyMultiPlayList"].size());
}

// The limit of ten includes the default playlist. After the first creation there are two lists,
// list3 to list10 add eight more, and list11 is one too many.
TEST_F(CatalogueApiTest, PlaylistsAreCreatedUpToTheLimitWithDistinctNonEmptyNames) {
    std::string cuid = signIn("listener%40cantora.test", "music2013");
    auto create = [&](const std::string& encodedName) {
        return act("act=newMultiPlayList&csid=1&cuid=" + cuid + "&listname=" + encodedName +
                   "&listdesp=")["newMultiPlayList"]
            .asString();
    };
    Json::Value created =
        act("act=newMultiPlayList&csid=1&cuid=" + cuid + "&listname=%E6%97%85%E8%A1%8C&listdesp=");
    EXPECT_EQ("SUCCESS", created["newMultiPlayList"].asString());
    EXPECT_EQ(2u, created["getMyMultiPlayList"].size()) << "the answer carries the whole new list";
    EXPECT_TRUE(created["MaxListCount"].isInt());
    // The default list stays at index 0 and the new one follows it. The name was sent as
    // percent-encoded UTF-8 and must come back decoded.
    EXPECT_EQ("旅行", created["getMyMultiPlayList"][1]["ListName"].asString());
    EXPECT_EQ("FAILURE", create("%E6%97%85%E8%A1%8C")) << "the same name twice";
    EXPECT_EQ("FAILURE", create("")) << "an empty name";
    // %20%20 decodes to two blanks, so the check for an empty name has to look past white space.
    EXPECT_EQ("FAILURE", create("%20%20")) << "a name of blanks";
    // Counting from 3 makes the number in the name equal to the number of lists. The refused
    // attempts above must not have taken up places.
    for (int i = 3; i <= 10; ++i) {
        EXPECT_EQ("SUCCESS", create("list" + std::to_string(i)));
    }
    EXPECT_EQ("MAX_PLAYLIST_LIMIT", create("list11"));
    EXPECT_EQ(10u, playlists(cuid)["getMyMultiPlayList"].size());
    EXPECT_EQ("FAILURE",
              act("act=newMultiPlayList&csid=1&cuid=" + guest() + "&listname=x&listdesp=")["newMultiPlayList"]
                  .asString())
        << "a guest keeps no playlists";
}

// Each status is tied to a rule: SUCCESS if at least one song is new, ALREADY_EXIST if none is,
// FAIL for an unknown song, a wrong owner or no songs at all, and ILLEGAL when the list would grow
// too long.
TEST_F(CatalogueApiTest, AddingSongsAnswersTheStatusOfItsRule) {
    std::string cuid = signIn("demo%40cantora.test", "demo1234");
    std::string other = signIn("listener%40cantora.test", "music2013");
    std::string list = playlistNamed(cuid, "我的最愛");
    std::string othersList = playlistNamed(other, "我的最愛");
    std::vector<std::string> songs = productCodes(3);

    EXPECT_EQ("SUCCESS", add(cuid, list, {songs[0], songs[1]}));
    EXPECT_EQ("ALREADY_EXIST", add(cuid, list, {songs[1], songs[0]}));
    EXPECT_EQ("SUCCESS", add(cuid, list, {songs[1], songs[2]})) << "one new song is enough";
    EXPECT_EQ("FAIL", add(cuid, list, {"P99999999"}));
    // Pairs an existing song that is not on the list yet with an unknown one. The whole request
    // must be refused, and the comparison below would show the valid song if it had been added.
    EXPECT_EQ("FAIL", add(cuid, list, {productCodes(1, 10)[0], "P99999999"}));
    EXPECT_EQ("FAIL", add(cuid, othersList, {songs[0]})) << "someone else's playlist";
    EXPECT_EQ("FAIL", add(guest(), list, {songs[0]}));
    EXPECT_EQ("FAIL", add("unknown", list, {songs[0]}));
    EXPECT_EQ("FAIL", add(cuid, list, {}));
    // The second request named songs[1] before songs[0] and the third repeated songs[1], yet the
    // order is still 0, 1, 2 without duplicates.
    EXPECT_EQ(songs, songsOf(cuid, list))
        << "songs keep the order they were added in; a refused add changes nothing";
    EXPECT_TRUE(songsOf(other, othersList).empty());

    // The list holds three songs, so kMaxSongsPerList - 2 more would make one too many. The offset
    // of 100 keeps these songs apart from the first three, which would otherwise count as already
    // there.
    std::vector<std::string> many = productCodes(PlaylistStore::kMaxSongsPerList - 2, 100);
    EXPECT_EQ("ILLEGAL", add(cuid, list, many));
    EXPECT_EQ(3u, songsOf(cuid, list).size());
    // One song fewer fills the list exactly to the limit, which must still be allowed.
    many.pop_back();
    EXPECT_EQ("SUCCESS", add(cuid, list, many));
    EXPECT_EQ(static_cast<std::size_t>(PlaylistStore::kMaxSongsPerList), songsOf(cuid, list).size());
}

TEST_F(CatalogueApiTest, PlaylistSongsCarryNumericIdsAndCanBeRemovedOnce) {
    std::string cuid = signIn("demo%40cantora.test", "demo1234");
    std::string list = playlistNamed(cuid, "我的最愛");
    std::vector<std::string> songs = productCodes(2);
    ASSERT_EQ("SUCCESS", add(cuid, list, songs));
    Json::Value answer =
        act("act=MyPlayList&csid=1&cuid=" + cuid + "&deviceid=1&playlistid=" + list + "&ua=ap");
    for (const Json::Value& song : answer["getMyPlayList"]) {
        // In this answer both ids are numbers, unlike the text ids in the catalogue's song lists.
        EXPECT_TRUE(song["AlbumId"].isInt());
        EXPECT_TRUE(song["SingerId"].isInt());
        for (const char* text : {"DataType", "ProductCode", "SongName", "href", "SingerName", "SongCode"}) {
            EXPECT_TRUE(song[text].isString()) << text;
        }
    }
    auto remove = [&](const std::string& code) {
        return act("act=DeleteMyPlaylist&csid=1&cuid=" + cuid + "&deviceid=1&products=" + code +
                   "&playlistid=" + list)["status"]
            .asString();
    };
    // Removal answers with RESULT_ words, not with the plain SUCCESS and FAIL of adding. The
    // second removal of the same song must fail because nothing is left to remove.
    EXPECT_EQ("RESULT_SUCCESS", remove(songs[0]));
    EXPECT_EQ("RESULT_FAIL", remove(songs[0]));
    EXPECT_EQ(std::vector<std::string>{songs[1]}, songsOf(cuid, list));
}

TEST_F(CatalogueApiTest, RenamingAnswersSuccessWithColonAndBlankOnlyForTheOwner) {
    std::string cuid = signIn("demo%40cantora.test", "demo1234");
    std::string other = signIn("listener%40cantora.test", "music2013");
    act("act=newMultiPlayList&csid=1&cuid=" + cuid + "&listname=mine&listdesp=");
    std::string list = playlistNamed(cuid, "mine");
    auto rename = [&](const std::string& who, const std::string& name) {
        return act("act=modifyMultiPlayList&cuid=" + who + "&playlistid=" + list + "&listname=" + name +
                   "&listdesp=")["modifyMultiPlayList"]
            .asString();
    };
    // The trailing colon and blank belong to the expected text, so the comparison is exact.
    EXPECT_EQ("SUCCESS: ", rename(cuid, "%E6%88%91%E7%9A%84%E6%AD%8C"));
    // Accepts whatever refusal text comes, as long as it does not begin with SUCCESS.
    EXPECT_NE(0u, rename(other, "stolen").rfind("SUCCESS", 0));
    EXPECT_NE(0u, rename(cuid, "").rfind("SUCCESS", 0));
    // The same id is found under the decoded new name, so the rename kept the list and the two
    // refused attempts left its name alone.
    EXPECT_EQ(list, playlistNamed(cuid, "我的歌"));
}

TEST_F(CatalogueApiTest, DeletingAPlaylistTakesItsSongsAlong) {
    std::string cuid = signIn("demo%40cantora.test", "demo1234");
    ASSERT_EQ("SUCCESS",
              act("act=newMultiPlayList&csid=1&cuid=" + cuid + "&listname=gone&listdesp=")["newMultiPlayList"]
                  .asString());
    std::string list = playlistNamed(cuid, "gone");
    ASSERT_EQ("SUCCESS", add(cuid, list, productCodes(2)));
    std::string other = signIn("listener%40cantora.test", "music2013");
    // The stranger tries while the list still exists, so this refusal is about ownership; the last
    // FAILURE below is about a list that is already gone.
    EXPECT_EQ(
        "FAILURE",
        act("act=delMultiPlayList&playlistid=" + list + "&cuid=" + other)["delMultiPlayList"].asString());
    EXPECT_EQ(
        "SUCCESS",
        act("act=delMultiPlayList&playlistid=" + list + "&cuid=" + cuid)["delMultiPlayList"].asString());
    EXPECT_EQ(
        "FAILURE",
        act("act=delMultiPlayList&playlistid=" + list + "&cuid=" + cuid)["delMultiPlayList"].asString());
    EXPECT_TRUE(songsOf(cuid, list).empty());
    // An empty answer for a deleted list would not reveal rows left behind, so the table itself is
    // counted.
    SqliteStatement orphans =
        m_data.database().prepare("SELECT COUNT(*) FROM playlist_songs WHERE playlist_id = ?1");
    // Answers carry the id as text, so it is turned back into a number before it is bound.
    orphans.bind(1, static_cast<int64_t>(std::stoll(list)));
    orphans.step();
    EXPECT_EQ(0, orphans.integer(0));
}

TEST_F(CatalogueApiTest, LyricsAreTheSongTextOrTheNoLyricsMessage) {
    // Picks its songs by whether lyrics are stored, so the test does not depend on particular song
    // codes.
    SqliteStatement with =
        m_data.database().prepare("SELECT code, lyrics FROM songs WHERE lyrics IS NOT NULL LIMIT 1");
    with.step();
    SqliteStatement without =
        m_data.database().prepare("SELECT code FROM songs WHERE lyrics IS NULL LIMIT 1");
    without.step();
    Json::Value lyrics =
        act("act=MusicPlayInfo&csid=1&albumcode=&albumid=&songcode=" + with.text(0) + "&deviceid=1");
    EXPECT_EQ(with.text(1), lyrics["SongText"].asString());
    EXPECT_NE(std::string::npos, lyrics["SongText"].asString().find("<br/>"));
    // The request names neither album code nor album id, so the pictures can only have come
    // through the song.
    EXPECT_FALSE(lyrics["150X150ALBUM"].asString().empty()) << "the song's album gives the pictures";
    EXPECT_EQ("Can not find the lyrics", act("act=MusicPlayInfo&csid=1&albumcode=&albumid=&songcode=" +
                                             without.text(0) + "&deviceid=1")["SongText"]
                                             .asString());
    // An unknown song code gets the same message as a song without lyrics, not an error status.
    EXPECT_EQ(
        "Can not find the lyrics",
        act("act=MusicPlayInfo&csid=1&albumcode=&albumid=&songcode=M0&deviceid=1")["SongText"].asString());
}

TEST_F(CatalogueApiTest, AlbumPicturesFallBackFromTheTileSizeForSomeAlbums) {
    // Album ids divisible by 11 have no tile picture: the client must take the next size.
    Json::Value plain = act("act=MusicPlayInfo&csid=1&albumcode=&albumid=20001&songcode=&deviceid=1");
    // 20009 = 11 * 1819 has no tile picture, while 20001 leaves a remainder of 3 and has one.
    Json::Value fallBack = act("act=MusicPlayInfo&csid=1&albumcode=&albumid=20009&songcode=&deviceid=1");
    EXPECT_FALSE(plain["180X180TILES"].asString().empty());
    EXPECT_TRUE(fallBack["180X180TILES"].asString().empty());
    EXPECT_FALSE(fallBack["180X180INTRO"].asString().empty());
    Json::Value unknown = act("act=MusicPlayInfo&csid=1&albumcode=A9&albumid=&songcode=&deviceid=1");
    for (const char* member : {"180X180TILES", "180X180INTRO", "150X150ALBUM", "150X150ARTIST", "150X150LIST",
                               "50X50ARTIST", "180X180LIST", "150X150INTRO"}) {
        // Even for an unknown album the members must be present as empty strings. The type is
        // tested as well because a missing member would also read as empty text.
        EXPECT_TRUE(unknown[member].isString() && unknown[member].asString().empty()) << member;
    }
}

// A limit of 0, like an empty one, means no limit. With a limit of 5 the answer is the head of the
// full list, so the fifth album is the same in both.
TEST_F(CatalogueApiTest, CategoriesAndLimitsChooseTheAlbums) {
    for (const char* language : {"01", "02", "03", "04", "05", "06", "07"}) {
        Json::Value all =
            act("act=getNewAlbum&csid=1&albumlang=" + std::string(language) + "&deviceid=1&limitcount=0");
        EXPECT_GE(all["getNewAlbum"].size(), 30u) << language;
        Json::Value five =
            act("act=getNewAlbum&csid=1&albumlang=" + std::string(language) + "&deviceid=1&limitcount=5");
        ASSERT_EQ(5u, five["getNewAlbum"].size()) << language;
        EXPECT_EQ(all["getNewAlbum"][4], five["getNewAlbum"][4]);
    }
    // The hot albums are the category newSong under another act, so both answers have to match in
    // content and order.
    EXPECT_EQ(act("act=getHotAlbum&csid=1&deviceid=1&limitcount=")["getHotAlbum"],
              act("act=getNewAlbum&csid=1&albumlang=newSong&deviceid=1&limitcount=0")["getNewAlbum"]);
    // An unknown category is an empty list with status 200, not an error.
    EXPECT_TRUE(act("act=getNewAlbum&csid=1&albumlang=99&deviceid=1&limitcount=0")["getNewAlbum"].empty());
}

// The empty eventcode in the first query counts as no code at all, so it must not be taken as a
// search for an event with an empty code.
TEST_F(CatalogueApiTest, AnEventCodeSelectsOneEventAndNoCodeListsThemAll) {
    Json::Value all = act("act=getPromoEvent&csid=1&cuid=&deviceid=1606&eventcode=&ua=ap")["getPromoEvent"];
    ASSERT_GT(all.size(), 10u);
    Json::Value one =
        act("act=getPromoEvent&csid=1&cuid=&deviceid=1606&eventcode=a000000485&ua=ap")["getPromoEvent"];
    // Fatal because the next line reads the first element.
    ASSERT_EQ(1u, one.size());
    EXPECT_EQ("a000000485", one[0]["EventCode"].asString());
}

// Goes past act(), which would report the status 400 as a failure. The empty query covers a
// request with no act at all.
TEST_F(CatalogueApiTest, UnknownOrMissingActsAreRefused) {
    EXPECT_EQ(400, m_api.handle(QueryParams::parse("act=dropTables"), m_links).status);
    EXPECT_EQ(400, m_api.handle(QueryParams::parse(""), m_links).status);
}

}  // namespace
}  // namespace service
