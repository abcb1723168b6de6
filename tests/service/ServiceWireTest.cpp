// Drives the running service over loopback HTTP with the request forms the client sends, one case per
// operation, and checks that every answer carries the members the screens read, with their types.

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/reader.h>

#include <chrono>
#include <functional>
#include <set>

#include "AnswerShape.h"
#include "CatalogueService.h"
#include "ServiceData.h"
#include "ServiceTestData.h"
#include "http/FaultSwitches.h"

namespace service {
namespace {

using namespace service::testing;

// The member names under which collect() takes a text for a picture address. A picture member that
// is not listed here is not downloaded by the picture test.
const std::set<std::string> kPictureMembers = {
    "Image",         "previewImg",  "imagecode",   "OutsideImage", "InsideImage",  "CrossBanner",
    "EventImage1",   "EventImage2", "EventImage3", "180X180TILES", "180X180INTRO", "150X150ALBUM",
    "150X150ARTIST", "150X150LIST", "50X50ARTIST", "180X180LIST",  "150X150INTRO"};

// Runs a service on its own data directory for each test and signs in twice before the test body:
// as a guest, for a second session, and as the demo member, whose ids go into most requests. Every
// answer read through get() also leaves its picture and stream addresses in the two sets, which
// start empty for each test.
class ServiceWireTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceOptions options;
        options.port = 0;
        options.dataDirectory = m_directory.path();
        options.rateLimitRequests = 1000;
        m_service = std::make_unique<CatalogueService>(options);
        // The port is chosen by the system and known only once start() has returned it, so the
        // service has to run before the client can be made.
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_service->start());
        m_client->set_read_timeout(20, 0);

        // Missing members read as null in JsonCpp, and null turns into an empty text or 0, so a
        // failed login gets through these lines and shows up at the assertion on m_cuid below.
        Json::Value guest =
            get("/v1/login/?&servicecode=cantora&imei=356938035643809&useragent=" + urlEncoded(kUserAgent));
        m_guestCuid = guest["response"]["user"]["cuid"].asString();
        Json::Value member =
            get("/v1/login/?&servicecode=cantora&account=demo%40cantora.test&password=demo1234"
                "&fbuserid=&fbemail=&useragent=" +
                urlEncoded(kUserAgent));
        // The service sends these two ids as numbers; they are kept as text because they are only
        // pasted into query strings.
        m_csid = std::to_string(member["response"]["service"]["csid"].asInt());
        m_deviceId = std::to_string(member["response"]["device"]["deviceid"].asInt());
        m_deviceCode = member["response"]["device"]["devicecode"].asString();
        m_cuid = member["response"]["user"]["cuid"].asString();
        ASSERT_FALSE(m_cuid.empty());
    }

    // Fetches a target, checks status, content type and JSON syntax, and returns the parsed
    // answer. Failures are recorded without ending the test, and without any answer the result is
    // a null value, on which later member lookups give null again. Answers that are not JSON, such
    // as pictures, streams and broken bodies, have to be fetched with m_client directly.
    Json::Value get(const std::string& target, int expectedStatus = 200) {
        httplib::Result result = m_client->Get(target.c_str());
        EXPECT_TRUE(result) << target;
        if (!result) {
            return Json::Value();
        }
        EXPECT_EQ(expectedStatus, result->status) << target;
        // rfind() with position 0 tests for a prefix, so "application/json; charset=utf-8" passes
        // too.
        EXPECT_EQ(0u, result->get_header_value("Content-Type").rfind("application/json", 0)) << target;
        Json::Value value;
        std::string errors;
        std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        EXPECT_TRUE(
            reader->parse(result->body.data(), result->body.data() + result->body.size(), &value, &errors))
            << target << ": " << errors;
        // The outermost value has no member name, and the empty name matches neither set.
        collect(value, "");
        return value;
    }

    std::string catalogue(const std::string& query) { return "/api.do" + query; }

    // Walks an answer and sorts its addresses by the name of the member that holds them. Items of
    // an array keep the array's name, so both texts in {"Image": ["a", "b"]} count as "Image".
    // Empty texts are skipped because a member may be present without an address, and the sets
    // fold addresses that several answers repeat.
    void collect(const Json::Value& value, const std::string& name) {
        if (value.isString() && !value.asString().empty()) {
            if (kPictureMembers.count(name) > 0) {
                m_pictures.insert(value.asString());
            } else if (name == "href" || name == "url") {
                m_streams.insert(value.asString());
            }
        } else if (value.isObject()) {
            for (const std::string& member : value.getMemberNames()) {
                collect(value[member], member);
            }
        } else if (value.isArray()) {
            for (const Json::Value& item : value) {
                collect(item, name);
            }
        }
    }

    // The path and query of an address this service answered with.
    std::string localTarget(const std::string& address) {
        std::string prefix = "http://127.0.0.1:" + std::to_string(m_service->port());
        EXPECT_EQ(0u, address.rfind(prefix, 0)) << address;
        return address.substr(prefix.size());
    }

    // Asks for a single new album in language 01, for tests that need some valid album id.
    std::string firstAlbumId() {
        return get(catalogue("?act=getNewAlbum&csid=" + m_csid + "&albumlang=01&deviceid=" + m_deviceId +
                             "&limitcount=1"))["getNewAlbum"][0]["AlbumId"]
            .asString();
    }

    static constexpr const char* kUserAgent = "Mozilla/5.0 (Linux; U; Android 4.0.4) Cantora/1.0";
    // Declared before the service, so that it is destroyed after it: members go in reverse order,
    // and the files must outlast the service that uses them.
    TestDataDirectory m_directory;
    std::unique_ptr<CatalogueService> m_service;
    std::unique_ptr<httplib::Client> m_client;
    std::string m_csid, m_deviceId, m_deviceCode, m_cuid, m_guestCuid;
    // Filled by collect() as a side effect of get().
    std::set<std::string> m_pictures;
    std::set<std::string> m_streams;
};

// Follows the ids from one answer into the next request, as a user moves from an album to its
// songs, singer and lyrics. The first hot album is the starting point for most of the later
// requests, so a fault in getHotAlbum makes many of the checks below fail as well.
TEST_F(ServiceWireTest, EveryCatalogueReadAnswersTheMembersItsScreensRead) {
    const std::string session = "&csid=" + m_csid + "&cuid=" + m_cuid + "&deviceid=" + m_deviceId;
    Json::Value hot =
        get(catalogue("?act=getHotAlbum&csid=" + m_csid + "&deviceid=" + m_deviceId + "&limitcount="));
    expectItems(hot["getHotAlbum"], kAlbumShape, "getHotAlbum");
    // Const, so that looking up a missing member gives null instead of adding it to the copy.
    const Json::Value album = hot["getHotAlbum"][0];

    for (const char* language : {"01", "02", "03", "04", "05", "06", "07"}) {
        Json::Value answer = get(catalogue("?act=getNewAlbum&csid=" + m_csid + "&albumlang=" + language +
                                           "&deviceid=" + m_deviceId + "&limitcount=0"));
        expectItems(answer["getNewAlbum"], kAlbumShape, std::string("getNewAlbum ") + language);
        // The request says limitcount=0 and still expects at least 30 albums, so zero must not be
        // taken as "none".
        EXPECT_GE(answer["getNewAlbum"].size(), 30u) << language;
    }

    // The request forms carry both albumid and albumcode and leave one of them empty; an empty
    // parameter has to count as absent. The two answers are then compared whole, not only by their
    // shape.
    Json::Value songs = get(catalogue("?act=getAlbumSong&albumid=" + album["AlbumId"].asString() +
                                      "&albumcode=&csid=" + m_csid + "&cuid=" + m_cuid +
                                      "&deviceid=" + m_deviceId + "&ua=ap"));
    expectItems(songs["getAlbumSong"], kSongShape, "getAlbumSong");
    Json::Value byCode =
        get(catalogue("?act=getAlbumSong&albumid=&albumcode=" + album["AlbumCode"].asString() +
                      "&csid=" + m_csid + "&cuid=" + m_cuid + "&deviceid=" + m_deviceId + "&ua=ap"));
    EXPECT_EQ(songs, byCode) << "an album is found by its id or by its code";

    for (const char* chart : {"east", "west", "taiwan", "newsong", "radio", "billboard", "Oricon"}) {
        Json::Value answer =
            get(catalogue(std::string("?act=getBillingBroad&schannelcode=") + chart + session + "&ua=ap"));
        expectItems(answer["getBillingBroad"], kSongShape, std::string("getBillingBroad ") + chart);
        // Charts are requested without a limit and have to bring at least 80 songs each.
        EXPECT_GE(answer["getBillingBroad"].size(), 80u) << chart;
    }

    Json::Value info = get(catalogue("?act=getAlbumInfo&csid=" + m_csid + "&deviceid=" + m_deviceId +
                                     "&albumid=&albumcode=" + album["AlbumCode"].asString()));
    expectItems(info["getAlbumInfo"], kAlbumInfoShape, "getAlbumInfo");
    EXPECT_EQ(album["AlbumName"], info["getAlbumInfo"][0]["AlbumName"]);

    // The singer's albums are read twice, first by the numeric id from the album and later by the
    // code from a search, and both ways must give the same list.
    Json::Value singerAlbums = get(catalogue("?act=getSingerAlbum&csid=" + m_csid +
                                             "&singerid=" + album["SingerId"].asString() + "&limitcount="));
    expectItems(singerAlbums["getSingerAlbum"], kSingerAlbumShape, "getSingerAlbum by id");
    expectShape(singerAlbums, {{"SingerDesp", Kind::Text}}, "getSingerAlbum");
    EXPECT_FALSE(singerAlbums["SingerDesp"].asString().empty());

    Json::Value search =
        get("/api/v1/search/multi?devicecode=" + m_deviceCode + "&userid=" + m_cuid + "&csid=" + m_csid +
            "&platformtype=ap&type=singer&start=0&limitcount=9&keyword=" +
            urlEncoded(album["SingerName"].asString()));
    // The album answer supplies the singer's name and id; the code used from here on is taken from
    // the first hit of a search for that name.
    std::string singerCode = search["response"]["singerlist"][0]["singercode"].asString();
    Json::Value bySingerCode =
        get(catalogue("?act=getSingerAlbum&csid=" + m_csid + "&singercode=" + singerCode));
    expectItems(bySingerCode["getSingerAlbum"], kSingerAlbumShape, "getSingerAlbum by code");
    EXPECT_EQ(singerAlbums["getSingerAlbum"], bySingerCode["getSingerAlbum"]);

    Json::Value lyrics = get(catalogue(
        "?act=MusicPlayInfo&csid=" + m_csid + "&albumcode=&albumid=" + album["AlbumId"].asString() +
        "&songcode=" + songs["getAlbumSong"][0]["SongCode"].asString() + "&deviceid=" + m_deviceId));
    // Two shape checks on one answer, each naming a part of its members: the pictures and the text
    // of the song.
    expectShape(lyrics, kImageShape, "MusicPlayInfo");
    expectShape(lyrics, {{"SongText", Kind::Text}}, "MusicPlayInfo");
    EXPECT_FALSE(lyrics["SongText"].asString().empty());

    Json::Value singerPicture =
        get(catalogue("?act=SingerImage&csid=" + m_csid + "&SingerImage=&singercode=" + singerCode));
    expectShape(singerPicture, kImageShape, "SingerImage");
    EXPECT_NE(std::string::npos, singerPicture["150X150ARTIST"].asString().find(".jpg"));
    // A singer tile looks for the file its search answer names and downloads the first picture of
    // this answer: both must be the one file, or the tile never finds what it downloaded.
    EXPECT_EQ(singerPicture["180X180TILES"].asString(),
              search["response"]["singerlist"][0]["imagecode"].asString());

    Json::Value videos = get(catalogue("?act=getOnlineMV" + session + "&ua=ap&singerid=&limitcount=100"));
    expectItems(videos["getOnlineMV"], kMusicVideoShape, "getOnlineMV");
    // An empty singerid means all singers, and there must be enough videos to fill the limit of
    // 100.
    EXPECT_EQ(100u, videos["getOnlineMV"].size());
    // SingerId is a number in this answer and is turned into text for the query; the filtered list
    // may then hold no other singer.
    std::string videoSinger = std::to_string(videos["getOnlineMV"][0]["SingerId"].asInt());
    Json::Value singerVideos =
        get(catalogue("?act=getOnlineMV" + session + "&ua=ap&singerid=" + videoSinger + "&limitcount=100"));
    for (const Json::Value& video : singerVideos["getOnlineMV"]) {
        EXPECT_EQ(videos["getOnlineMV"][0]["SingerId"], video["SingerId"]);
    }

    Json::Value concerts = get(catalogue("?act=getConcertList" + session + "&ua=ap"));
    expectItems(concerts["concertList"], kConcertShape, "concertList");

    Json::Value events = get(catalogue("?act=getPromoEvent&csid=" + m_csid + "&cuid=" + m_cuid +
                                       "&deviceid=1606&eventcode=&ua=ap"));
    expectItems(events["getPromoEvent"], kEventShape, "getPromoEvent");
    std::set<std::string> codes;
    // Each flag stays set once one event has shown the case, because no single event has to
    // contain all the forms.
    bool numericSinger = false, textSinger = false, noPrizes = false;
    for (const Json::Value& event : events["getPromoEvent"]) {
        codes.insert(event["EventCode"].asString());
        // An event of type "06" without prizes does not count here; at least one event of another
        // type must have an empty prize list.
        noPrizes = noPrizes || (event["EventPrize"].empty() && event["EventType"].asString() != "06");
        for (const Json::Value& prize : event["EventPrize"]) {
            expectShape(prize, {{"PrizeText", Kind::Text}}, "EventPrize");
        }
        expectItems(event["EventContent"], kEventContentShape,
                    "EventContent of " + event["EventCode"].asString());
        for (const Json::Value& content : event["EventContent"]) {
            // The same member may be a number in one entry and a text in the next, so a reader of
            // this answer has to accept both.
            numericSinger = numericSinger || content["SingerId"].isInt();
            textSinger = textSinger || content["SingerId"].isString();
        }
    }
    EXPECT_TRUE(codes.count("a000000485") && codes.count(""))
        << "the two events the client leaves out are sent";
    EXPECT_TRUE(numericSinger && textSinger) << "singer ids come both as numbers and as texts";
    EXPECT_TRUE(noPrizes);
}

// One playlist goes through its whole life, and each step needs the one before: create, add three
// songs, add one again, read, remove a song, rename, delete. The status texts differ from
// operation to operation and are compared exactly.
TEST_F(ServiceWireTest, PlaylistOperationsAnswerTheirStatusTexts) {
    Json::Value lists = get(catalogue("?act=MultiPlayList&csid=" + m_csid + "&cuid=" + m_cuid));
    expectItems(lists["getMyMultiPlayList"], kPlaylistShape, "getMyMultiPlayList");
    expectShape(lists, {{"MaxListCount", Kind::Number}}, "MultiPlayList");

    // The blanks, the "&" and the Chinese characters are there to test the encoding: unencoded,
    // the "&" would end the listname parameter early.
    std::string name = "我的 & 歌單";
    Json::Value created = get(catalogue("?act=newMultiPlayList&csid=" + m_csid + "&cuid=" + m_cuid +
                                        "&listname=" + urlEncoded(name) + "&listdesp=" + urlEncoded("")));
    EXPECT_EQ("SUCCESS", created["newMultiPlayList"].asString());
    expectShape(created, {{"getMyMultiPlayList", Kind::Array}, {"MaxListCount", Kind::Number}},
                "newMultiPlayList");
    // The answer to a creation returns the lists as they now stand, so the new one's id is found
    // by its name. An empty id after the loop means that the name did not come back unchanged.
    std::string id;
    for (const Json::Value& list : created["getMyMultiPlayList"]) {
        if (list["ListName"].asString() == name) {
            id = list["PlayListId"].asString();
        }
    }
    ASSERT_FALSE(id.empty()) << "a name with blanks, \"&\" and Chinese characters arrives whole";

    Json::Value songs =
        get(catalogue("?act=getAlbumSong&albumid=" + firstAlbumId() + "&albumcode=&csid=" + m_csid +
                      "&cuid=" + m_cuid + "&deviceid=" + m_deviceId + "&ua=ap"))["getAlbumSong"];
    // The request below already writes "&products=" before the first code, so the loop adds the
    // name only for the others. Three songs give products=A&products=B&products=C, one repeated
    // parameter rather than a separated list.
    std::string products = songs[0]["ProductCode"].asString();
    for (Json::ArrayIndex i = 1; i < 3; ++i) {
        products += "&products=" + songs[i]["ProductCode"].asString();
    }
    EXPECT_EQ("SUCCESS", get(catalogue("?act=AddMyPlaylist&csid=" + m_csid + "&cuid=" + m_cuid +
                                       "&products=" + products + "&playlistid=" + id))["status"]
                             .asString());
    // Adds the first song a second time, which must be refused with its own status.
    EXPECT_EQ("ALREADY_EXIST", get(catalogue("?act=AddMyPlaylist&csid=" + m_csid + "&cuid=" + m_cuid +
                                             "&products=" + songs[0]["ProductCode"].asString() +
                                             "&playlistid=" + id))["status"]
                                   .asString());

    Json::Value mine = get(catalogue("?act=MyPlayList&csid=" + m_csid + "&cuid=" + m_cuid +
                                     "&deviceid=" + m_deviceId + "&playlistid=" + id + "&ua=ap"));
    expectItems(mine["getMyPlayList"], kPlaylistSongShape, "getMyPlayList");
    // Three songs show two things at once: each repeated products value was taken, and the refused
    // duplicate added nothing.
    EXPECT_EQ(3u, mine["getMyPlayList"].size());

    EXPECT_EQ(
        "RESULT_SUCCESS",
        get(catalogue("?act=DeleteMyPlaylist&csid=" + m_csid + "&cuid=" + m_cuid + "&deviceid=" + m_deviceId +
                      "&products=" + songs[1]["ProductCode"].asString() + "&playlistid=" + id))["status"]
            .asString());
    // The colon and the blank after it belong to the expected text.
    EXPECT_EQ("SUCCESS: ", get(catalogue("?act=modifyMultiPlayList&cuid=" + m_cuid + "&playlistid=" + id +
                                         "&listname=" + urlEncoded("新名字") +
                                         "&listdesp=" + urlEncoded("")))["modifyMultiPlayList"]
                               .asString());
    EXPECT_EQ("SUCCESS",
              get(catalogue("?act=delMultiPlayList&playlistid=" + id + "&cuid=" + m_cuid))["delMultiPlayList"]
                  .asString());
    // Taken from the answer read before the new list was made; its first entry is the default
    // list, which the service must refuse to delete.
    std::string defaultId = lists["getMyMultiPlayList"][0]["PlayListId"].asString();
    EXPECT_EQ("DEFAULT_PLAYLIST", get(catalogue("?act=delMultiPlayList&playlistid=" + defaultId +
                                                "&cuid=" + m_cuid))["delMultiPlayList"]
                                      .asString());
}

// A client that talks to a proxy puts the whole address into the request line instead of the path
// alone. Passing such an address to get() produces that form, while the connection still goes to
// the service's own port.
TEST_F(ServiceWireTest, RequestsThroughAProxyNameTheWholeAddressAndAreAnsweredTheSame) {
    const std::string query = "?act=getHotAlbum&csid=" + m_csid + "&deviceid=" + m_deviceId + "&limitcount=3";
    Json::Value direct = get(catalogue(query));
    Json::Value proxied = get("http://127.0.0.1:" + std::to_string(m_service->port()) + catalogue(query));
    EXPECT_EQ(direct, proxied);
    EXPECT_EQ(3u, proxied["getHotAlbum"].size());
    // The address names a fixed port, while the connection goes to the one the system chose. The
    // service must therefore answer by path and ignore the host and port in the request line.
    Json::Value guest = get("http://127.0.0.1:18480/v1/login/?&servicecode=cantora&imei=5&useragent=x");
    EXPECT_EQ("0000000", guest["response"]["status"]["resultcode"].asString());
}

// Compares a combined search, sent without a type, with one search per type. The totals must agree
// however the results are paged.
TEST_F(ServiceWireTest, SearchesAnswerTheirListsAndTotals) {
    Json::Value hot =
        get(catalogue("?act=getHotAlbum&csid=" + m_csid + "&deviceid=" + m_deviceId + "&limitcount=1"));
    // Three bytes are one whole Chinese character in UTF-8, or three Latin letters, so the keyword
    // is the beginning of a singer's name that is known to exist.
    std::string keyword = urlEncoded(hot["getHotAlbum"][0]["SingerName"].asString().substr(0, 3));
    std::string prefix = "/api/v1/search/multi?devicecode=" + m_deviceCode + "&userid=" + m_cuid +
                         "&csid=" + m_csid + "&platformtype=ap";
    const Shape& singer = kSearchSingerShape;
    const Shape& album = kSearchAlbumShape;
    const Shape& song = kSearchSongShape;

    Json::Value combined = get(prefix + "&start=0&limitcount=4&keyword=" + keyword)["response"];
    expectShape(
        combined,
        {{"singernumfound", Kind::Number}, {"albumnumfound", Kind::Number}, {"songnumfound", Kind::Number}},
        "doSearch");
    expectItems(combined["singerlist"], singer, "singerlist");
    expectItems(combined["albumlist"], album, "albumlist");
    expectItems(combined["songlist"], song, "songlist");
    // The limit of 4 bounds the list, while songnumfound holds the total.
    EXPECT_LE(combined["songlist"].size(), 4u);
    expectShape(combined["songlist"][0]["urllist"][0], {{"url", Kind::Text}}, "urllist");

    // Ties a type parameter to the list and total it must fill and to the shape of the list's
    // items.
    struct TypeCase {
        const char* type;
        const char* list;
        const char* total;
        Shape members;
    };
    const TypeCase types[] = {{"singer", "singerlist", "singernumfound", singer},
                              {"album", "albumlist", "albumnumfound", album},
                              {"song", "songlist", "songnumfound", song}};
    for (const TypeCase& type : types) {
        Json::Value answer =
            get(prefix + "&type=" + type.type + "&start=1&limitcount=9&keyword=" + keyword)["response"];
        // A search for one type has to carry resultlist beside the list named after its type.
        expectShape(answer,
                    {{type.total, Kind::Number}, {type.list, Kind::Array}, {"resultlist", Kind::Array}},
                    type.type);
        expectItems(answer[type.list], type.members, type.type);
        // Here start is 1 and the limit 9, against 0 and 4 in the combined search; the total may
        // depend on neither.
        EXPECT_EQ(combined[type.total], answer[type.total]) << type.type;
    }
    Json::Value songs = get(prefix + "&type=song&start=1&limitcount=16&keyword=" + keyword)["response"];
    // Song searches give the same songs under two names, and the two lists have to stay equal.
    EXPECT_EQ(songs["songlist"], songs["solrsonglist"]);
}

// Sends sign-in, creation and mail requests and checks the result code inside the answer. Refusals
// also come with HTTP status 200, which get() expects, so only resultcode tells them apart.
TEST_F(ServiceWireTest, AccountRequestsInTheClientsFormAnswerResultCodes) {
    struct AccountCase {
        const char* name;
        std::string target;
        const char* expected;
    };
    const std::string agent = "&useragent=" + urlEncoded(kUserAgent);
    // The cases run in this order against one service, and the order matters: the account has to
    // be created before the sign-in that is refused for want of activation, and before an
    // activation mail can be asked for. The password contains "&" and "#", which would cut the
    // query short if they were not encoded.
    const AccountCase cases[] = {
        {"guest", "/v1/login/?&servicecode=cantora&imei=12345" + agent, "0000000"},
        {"e-mail",
         "/v1/login/?&servicecode=cantora&account=demo%40cantora.test&password=demo1234&fbuserid=&fbemail=" +
             agent,
         "0000000"},
        {"social",
         "/v1/login/"
         "?&servicecode=cantora&account=&password=&fbuserid=100000000000002&fbemail=merge%40cantora.test" +
             agent,
         "0070001"},
        {"blacklisted",
         "/v1/login/"
         "?&servicecode=cantora&account=blocked%40cantora.test&password=blocked123&fbuserid=&fbemail=" +
             agent,
         "0071004"},
        {"create",
         "/v1/account/create?&servicecode=cantora&account=wire%40cantora.test&password=" +
             urlEncoded("p&ss#word") + agent,
         "0000000"},
        {"sign in before activation",
         "/v1/login/?&servicecode=cantora&account=wire%40cantora.test&password=" + urlEncoded("p&ss#word") +
             "&fbuserid=&fbemail=" + agent,
         "0071003"},
        {"forgotten password", "/v1/account/forgotpassword?&account=demo%40cantora.test&servicecode=cantora",
         "0000000"},
        {"activation mail", "/v1/account/lostactivatemail?&servicecode=cantora&account=wire%40cantora.test",
         "0000000"},
        {"activation mail of nobody",
         "/v1/account/lostactivatemail?&servicecode=cantora&account=x%40cantora.test", "0081001"},
    };
    for (const AccountCase& c : cases) {
        Json::Value answer = get(c.target);
        expectShape(answer["response"]["status"], kAccountStatusShape, c.name);
        EXPECT_EQ(c.expected, answer["response"]["status"]["resultcode"].asString()) << c.name;
    }

    // The activation link of the outbox, followed over HTTP, lets the new account in; its password
    // with "&" and "#" arrived unchanged.
    Json::Value outbox = get("/_control/outbox");
    // A later mail to the same recipient replaces the link of an earlier one, so the last in the
    // outbox is followed.
    std::string link;
    for (const Json::Value& mail : outbox) {
        if (mail["recipient"].asString() == "wire@cantora.test") {
            std::string body = mail["body"].asString();
            link = body.substr(body.find("http://"));
        }
    }
    ASSERT_FALSE(link.empty());
    EXPECT_EQ("0000000", get(localTarget(link))["response"]["status"]["resultcode"].asString());
    // The same request that gave 0071003 in the table must succeed now that the link has been
    // followed.
    Json::Value signedIn = get("/v1/login/?&servicecode=cantora&account=wire%40cantora.test&password=" +
                               urlEncoded("p&ss#word") + "&fbuserid=&fbemail=" + agent);
    EXPECT_EQ("0000000", signedIn["response"]["status"]["resultcode"].asString());
    expectShape(signedIn["response"]["device"], kDeviceShape, "device");
    expectShape(signedIn["response"]["service"], {{"csid", Kind::Number}}, "service");
    expectShape(signedIn["response"]["user"], kUserShape, "user");
    EXPECT_EQ("01", signedIn["response"]["user"]["accounttype"].asString());
}

// First reads a range of answers only for the addresses that get() collects from them, then
// downloads every collected picture and stream. A kind of address is covered only if one of these
// requests, or the two sign-ins, brings it in.
TEST_F(ServiceWireTest, EveryPictureAddressResolvesToAPictureAndEveryStreamPlaysForASession) {
    const std::string session = "&csid=" + m_csid + "&cuid=" + m_cuid + "&deviceid=" + m_deviceId;
    std::string albumId = firstAlbumId();
    get(catalogue("?act=getHotAlbum&csid=" + m_csid + "&deviceid=" + m_deviceId + "&limitcount="));
    get(catalogue("?act=getAlbumSong&albumid=" + albumId + "&albumcode=" + session + "&ua=ap"));
    get(catalogue("?act=getBillingBroad&schannelcode=newsong" + session + "&ua=ap"));
    get(catalogue("?act=getOnlineMV" + session + "&ua=ap&singerid=&limitcount=20"));
    get(catalogue("?act=getConcertList" + session + "&ua=ap"));
    get(catalogue("?act=getPromoEvent&csid=" + m_csid + "&cuid=" + m_cuid +
                  "&deviceid=1606&eventcode=&ua=ap"));
    get(catalogue("?act=MusicPlayInfo&csid=" + m_csid + "&albumcode=&albumid=" + albumId +
                  "&songcode=&deviceid=1"));
    get(catalogue("?act=SingerImage&csid=1&SingerImage=&singercode=S010001"));
    get("/api/v1/search/multi?devicecode=x&userid=" + m_cuid +
        "&csid=1&platformtype=ap&start=0&limitcount=4&keyword=" + urlEncoded("的"));

    bool gif = false, query = false;
    // Downloads go through m_client because get() would demand JSON.
    for (const std::string& address : m_pictures) {
        httplib::Result picture = m_client->Get(localTarget(address).c_str());
        ASSERT_TRUE(picture && picture->status == 200) << address;
        const std::string& bytes = picture->body;
        // The kind of picture is judged by the first bytes of the body: PNG, JPEG and GIF files
        // each begin with a fixed signature, so an error page sent with status 200 would fail
        // here.
        bool png = bytes.rfind("\x89PNG", 0) == 0;
        bool jpeg = bytes.rfind("\xff\xd8\xff", 0) == 0;
        bool isGif = bytes.rfind("GIF89a", 0) == 0;
        EXPECT_TRUE(png || jpeg || isGif) << address;
        gif = gif || isGif;
        query = query || address.find("?v=2") != std::string::npos;
    }
    // The set holds each address once, so this asks for more than 50 different pictures.
    EXPECT_GT(m_pictures.size(), 50u);
    EXPECT_TRUE(gif) << "some pictures are GIF";
    EXPECT_TRUE(query) << "some picture addresses carry a query";

    int audio = 0, video = 0;
    for (const std::string& address : m_streams) {
        // Everything from "cuid=" on is replaced, so that parameter must be the last:
        // "x.wav?cuid=111" with guest session 222 becomes "x.wav?cuid=222". Using the guest's
        // session shows that an address handed to the member also plays for another valid session.
        std::size_t cuid = address.find("cuid=");
        ASSERT_NE(std::string::npos, cuid) << address;
        ASSERT_GT(cuid, 0u);
        // The client puts its own session into the address before playing it.
        std::string target = localTarget(address.substr(0, cuid) + "cuid=" + m_guestCuid);
        httplib::Result stream = m_client->Get(target.c_str());
        ASSERT_TRUE(stream && stream->status == 200) << address;
        // WAVE and AVI files are both RIFF containers: four bytes "RIFF", four bytes of length,
        // then the form type at offset 8. "AVI " has a blank because the type is four bytes long.
        if (stream->body.substr(8, 4) == "WAVE") {
            ++audio;
        } else {
            EXPECT_EQ("AVI ", stream->body.substr(8, 4)) << address;
            ++video;
        }
    }
    EXPECT_GT(audio, 10);
    EXPECT_GT(video, 10);
    std::string address = *m_streams.begin();
    // The same address with a made-up session must be refused with 403.
    std::string foreign = localTarget(address.substr(0, address.find("cuid=")) + "cuid=0123456789abcdef");
    EXPECT_EQ(403, m_client->Get(foreign.c_str())->status)
        << "a stream needs a session the service handed out";
}

// Switches on one fault at a time through the control address and checks that another operation
// still answers. Each later step sends reset=1 together with its own switch, so that the fault
// before it is gone. An unknown switch name is answered with 400.
TEST_F(ServiceWireTest, FaultSwitchesChangeTheChosenOperationOnly) {
    const std::string newAlbum = catalogue("?act=getNewAlbum&csid=" + m_csid +
                                           "&albumlang=01&deviceid=" + m_deviceId + "&limitcount=0");
    const std::string hotAlbum =
        catalogue("?act=getHotAlbum&csid=" + m_csid + "&deviceid=" + m_deviceId + "&limitcount=");

    get("/_control/faults?status=getNewAlbum:503");
    // The raw client is used because only the status counts here, not what the body holds.
    EXPECT_EQ(503, m_client->Get(newAlbum.c_str())->status);
    EXPECT_EQ(200, m_client->Get(hotAlbum.c_str())->status);

    get("/_control/faults?reset=1&malformed=getHotAlbum");
    httplib::Result malformed = m_client->Get(hotAlbum.c_str());
    ASSERT_TRUE(malformed);
    // A malformed answer keeps status 200, so a client can notice it only when parsing fails.
    EXPECT_EQ(200, malformed->status);
    Json::Value ignored;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    // The error text is not needed, and parse() accepts a null pointer for it.
    EXPECT_FALSE(reader->parse(malformed->body.data(), malformed->body.data() + malformed->body.size(),
                               &ignored, nullptr));
    EXPECT_EQ(200, m_client->Get(newAlbum.c_str())->status);

    get("/_control/faults?reset=1&drop=login");
    httplib::Result dropped = m_client->Get("/v1/login/?&servicecode=cantora&imei=1&useragent=x");
    EXPECT_FALSE(dropped) << "the connection closes without an answer";
    EXPECT_EQ(200, m_client->Get(newAlbum.c_str())->status);

    get("/_control/faults?reset=1&latency=150");
    // The steady clock is unaffected by changes to the system time. Only the lower bound is
    // checked, since an upper one would depend on how busy the machine is.
    auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(200, m_client->Get(hotAlbum.c_str())->status);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(150));

    // The control answer reports the state after the reset, so the switches must read 0 and empty.
    Json::Value state = get("/_control/faults?reset=1");
    EXPECT_EQ(0, state["latency"].asInt());
    EXPECT_EQ("", state["drop"].asString());
    get("/_control/faults?explode=1", 400);
}

// Slows a stream down so that it is still running when the drop switch goes on, then checks that
// the client received some of it but not all.
TEST_F(ServiceWireTest, APacedStreamIsCutWhereItIsWhenTheDropSwitchGoesOn) {
    service::ServiceData& data = m_service->data();
    // at() throws if the catalogue has no album or song, which fails the test instead of reading
    // past the end.
    const std::string code =
        data.catalogue().songsOfAlbum(data.catalogue().hotAlbums(1).at(0).id).at(0).productCode;
    const std::string target = "/stream/audio/" + code + ".wav?cuid=" + m_guestCuid;
    // The full size is read before any fault is set, because both the pace and the later
    // comparison depend on it.
    const std::size_t size = m_client->Get(target.c_str())->body.size();
    ASSERT_GT(size, 1000u);

    // Five pieces a tenth of a second apart; the switch goes on as the first one arrives.
    get("/_control/faults?reset=1&pace=" + std::to_string(size * 2));
    // m_client is busy with the stream while its callback runs, so the switch needs a connection
    // of its own.
    httplib::Client control("127.0.0.1", m_service->port());
    std::string received;
    httplib::Result cut = m_client->Get(target.c_str(), [&](const char* bytes, size_t length) {
        // Nothing has been stored yet when the first piece arrives, so the switch is sent only
        // once.
        if (received.empty()) {
            EXPECT_EQ(200, control.Get("/_control/faults?drop=stream")->status);
        }
        received.append(bytes, length);
        // Returning false would make the client itself end the transfer, and the cut would then
        // say nothing about the service.
        return true;
    });
    EXPECT_FALSE(cut) << "the answer ends before its whole body";
    EXPECT_GT(received.size(), 0u);
    EXPECT_LT(received.size(), size);

    get("/_control/faults?reset=1");
    // With the switches reset, the same stream arrives whole again.
    httplib::Result whole = m_client->Get(target.c_str());
    ASSERT_TRUE(whole);
    EXPECT_EQ(size, whole->body.size());
}

// Starts a second service beside the fixture's from command-line arguments, with a data directory
// of its own. No control request is sent, so the failing search can come only from the --fail
// option.
TEST_F(ServiceWireTest, FaultsGivenAsOptionsAreOnFromTheStart) {
    TestDataDirectory directory;
    ServiceOptions options;
    options.port = 0;
    options.dataDirectory = directory.path();
    std::string error;
    std::optional<ServiceOptions> parsed =
        ServiceOptions::parse({"--port", "0", "--data", directory.path(), "--fail", "search=500"}, error);
    // parse() returns no value for arguments it rejects, so this must hold before *parsed is used.
    ASSERT_TRUE(parsed) << error;
    CatalogueService faulty(*parsed);
    httplib::Client client("127.0.0.1", faulty.start());
    EXPECT_EQ(500, client.Get("/api/v1/search/multi?keyword=a")->status);
    // Another operation still answers, so the option touches only the search.
    EXPECT_EQ(200, client.Get("/api.do?act=getHotAlbum")->status);
}

TEST_F(ServiceWireTest, AStopRightAfterTheStartEndsTheService) {
    // A stop that came before the server's loop ran used to leave the listener in accept().
    TestDataDirectory directory;
    ServiceOptions options;
    options.port = 0;
    options.dataDirectory = directory.path();
    // Whether the stop overtakes the server's loop depends on thread timing, so one round would
    // prove little. All rounds use one directory: each service is destroyed at the end of its
    // round, before the next one opens the files.
    for (int round = 0; round < 50; ++round) {
        CatalogueService service(options);
        EXPECT_GT(service.start(), 0);
        service.stop();
    }
}

TEST_F(ServiceWireTest, TheSameDataDirectoryRefusesAnotherSeed) {
    ServiceOptions options;
    options.port = 0;
    options.dataDirectory = m_directory.path();
    // The fixture's directory was made with the default seed 1, so a service asking for seed 2
    // does not match the catalogue in it.
    options.seed = 2;
    // The refusal comes from the constructor, before any port is opened. The braces matter:
    // CatalogueService(options) as a statement would declare a variable named options instead of
    // passing it.
    EXPECT_THROW(CatalogueService{options}, std::runtime_error);
}

}  // namespace
}  // namespace service
