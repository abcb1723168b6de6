// Runs the client's own catalogue, search and account operations (ApiMusicTaskHelper,
// ApiAuthTaskHelper) against the running demo service and checks every answer for the members the
// screens read, with their types. The client's compiled-in addresses name the service's fixed port;
// the requests reach the test's service on its own port as their HTTP proxy.

#include <gtest/gtest.h>

#include <functional>

#include "AnswerShape.h"
#include "CatalogueService.h"
#include "NetworkTestSupport.h"
#include "ServiceTestData.h"
#include "framework/ApiAuthTaskHelper.h"
#include "framework/ApiMusicTaskHelper.h"
#include "http/FaultSwitches.h"

namespace {

using namespace service::testing;

using Operation = std::function<void(const ApiTaskHandler& handler)>;

// Gives each test its own running service and a signed-in member, whose identifiers the operations
// send back as parameters. Tests issue operations one at a time through run(), which waits for the
// completion before the next request starts.
class ClientWireTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        m_service = std::make_unique<ProxiedService>(1000);

        // Signs in without address or password first, which must succeed as a guest, and then as
        // the demo member with the same device identifier. A failed assertion here skips the test
        // body, though TearDown still runs.
        Json::Value guest = run([](const ApiTaskHandler& h) {
            ApiAuthTaskHelper::GetSingleton()->doLogin(nullptr, h, "cantora", "", "", "", "", kUserAgent,
                                                       "imei-wire");
        });
        ASSERT_EQ("0000000", guest["response"]["status"]["resultcode"].asString());
        Json::Value member = run([](const ApiTaskHandler& h) {
            ApiAuthTaskHelper::GetSingleton()->doLogin(nullptr, h, "cantora", "demo@cantora.test", "demo1234",
                                                       "", "", kUserAgent, "imei-wire");
        });
        const Json::Value& response = member["response"];
        ASSERT_EQ("0000000", response["status"]["resultcode"].asString());
        // The answer carries these two as numbers, while the operations take text, hence the
        // conversion. They come from the member's answer, not the guest's.
        m_csid = std::to_string(response["service"]["csid"].asInt());
        m_deviceId = std::to_string(response["device"]["deviceid"].asInt());
        m_deviceCode = response["device"]["devicecode"].asString();
        m_cuid = response["user"]["cuid"].asString();
    }

    void TearDown() override {
        // Stops the service before the base fixture is taken down, the reverse of the order in
        // SetUp.
        m_service.reset();
        NetworkFixture::TearDown();
    }

    // Runs one operation through the client's task framework and answers its completion.
    Json::Value run(const Operation& operation, API_STATE_TOKEN_DEF expected = API_STATE_SUCCESS) {
        // Completion is recognised by the recorder growing beyond this count, so it must be taken
        // before the operation starts; a completion arriving at once would otherwise be missed.
        std::size_t before = m_recorder->calls.size();
        operation(m_recorder->handler());
        EXPECT_TRUE(stepUntil([&] { return m_recorder->calls.size() > before; }));
        // Without a new completion, back() would give the answer of an earlier operation or read
        // an empty list. The null value returned instead lets callers go on indexing, and their
        // own checks then fail. ASSERT macros cannot be used here because the function returns a
        // value.
        if (m_recorder->calls.size() <= before) {
            return Json::Value();
        }
        // This is the outcome of the transport and parsing, not the service's verdict. A refused
        // sign-in still ends in API_STATE_SUCCESS and shows its refusal in the result code.
        EXPECT_EQ(expected, m_recorder->calls.back().outcome)
            << m_recorder->calls.back().json["msg"].asString();
        return m_recorder->calls.back().json;
    }

    // These accessors are static so that lambdas without a capture, such as those in the account
    // table, can call them.
    static ApiMusicTaskHelper& music() { return *ApiMusicTaskHelper::GetSingleton(); }
    static ApiAuthTaskHelper& auth() { return *ApiAuthTaskHelper::GetSingleton(); }

    static constexpr const char* kUserAgent = "Mozilla/5.0 (Linux; Android 4.0.4) Cantora/1.0";
    std::unique_ptr<ProxiedService> m_service;  // from SetUp to TearDown
    // The helpers live from before SetUp until after TearDown, which covers every operation,
    // although the tests reach them through GetSingleton().
    ApiMusicTaskHelper m_music;
    ApiAuthTaskHelper m_auth;
    // Collects each completion with its outcome, its JSON and its tag. The handler passed to an
    // operation appends to calls, and run() reads the newest entry.
    engine::RefPtr<ApiRecorder> m_recorder = ApiRecorder::make();
    std::string m_csid, m_deviceId, m_deviceCode, m_cuid;
};

// Walks the catalogue as a user would, taking the keys for later requests from earlier answers. An
// early failure therefore tends to bring further ones after it, so the first reported failure is
// the one to look at.
TEST_F(ClientWireTest, CatalogueOperationsGetTheMembersTheScreensRead) {
    const std::string csid = m_csid, cuid = m_cuid, device = m_deviceId;
    Json::Value hot = run([&](auto h) { music().doGetHotAlbum(nullptr, h, csid, device, ""); });
    expectItems(hot["getHotAlbum"], kAlbumShape, "doGetHotAlbum");
    // The first hot album supplies the album id, album code, singer id and singer name used below.
    const Json::Value album = hot["getHotAlbum"][0];
    const std::string albumId = album["AlbumId"].asString();
    const std::string albumCode = album["AlbumCode"].asString();

    for (const char* language : {"04", "02", "03", "05", "01", "06", "07"}) {
        Json::Value answer =
            run([&](auto h) { music().doGetNewAlbum(nullptr, h, language, csid, device, "0"); });
        expectItems(answer["getNewAlbum"], kAlbumShape, std::string("doGetNewAlbum ") + language);
    }
    Json::Value songs =
        run([&](auto h) { music().doGetAlbumSong(nullptr, h, albumId, "", csid, cuid, device); });
    expectItems(songs["getAlbumSong"], kSongShape, "doGetAlbumSong");
    // The spelling and letter case of these names are part of the request, as in "Oricon" beside
    // "east".
    for (const char* chart : {"east", "west", "taiwan", "newsong", "radio", "billboard", "Oricon"}) {
        Json::Value answer =
            run([&](auto h) { music().doGetBillingBroad(nullptr, h, chart, csid, cuid, device, "ap"); });
        expectItems(answer["getBillingBroad"], kSongShape, std::string("doGetBillingBroad ") + chart);
        // The shape check looks at the members of the songs; this one adds the length, with the
        // same minimum of 80 that the generator's tests demand.
        EXPECT_GE(answer["getBillingBroad"].size(), 80u) << chart;
    }
    // Finds the album by its code, whereas the song list above was fetched by its id.
    Json::Value info = run([&](auto h) { music().doGetAlbumInfo(nullptr, h, csid, device, "", albumCode); });
    expectItems(info["getAlbumInfo"], kAlbumInfoShape, "doGetAlbumInfo");

    Json::Value singerAlbums =
        run([&](auto h) { music().doGetSingerAlbum(nullptr, h, csid, album["SingerId"].asString(), ""); });
    expectItems(singerAlbums["getSingerAlbum"], kSingerAlbumShape, "doGetSingerAlbum");
    // The singer's description stands once beside the album list and not in each album, so it is
    // checked on the answer itself.
    expectShape(singerAlbums, {{"SingerDesp", Kind::Text}}, "doGetSingerAlbum");

    Json::Value singers = run([&](auto h) {
        music().doGetSearchSinger(nullptr, h, m_deviceCode, cuid, csid, "ap", album["SingerName"].asString(),
                                  0, 9);
    });
    // The singer code is taken from the search answer, and both the album lookup by code and the
    // picture request below depend on it.
    std::string singerCode = singers["response"]["singerlist"][0]["singercode"].asString();
    Json::Value bySingerCode =
        run([&](auto h) { music().doGetSearchSingerAlbum(nullptr, h, csid, singerCode, 20); });
    expectItems(bySingerCode["getSingerAlbum"], kSingerAlbumShape, "doGetSearchSingerAlbum");
    expectShape(bySingerCode, {{"SingerDesp", Kind::Text}}, "doGetSearchSingerAlbum");

    Json::Value lyrics = run([&](auto h) {
        music().doGetMusicPlayInfo(nullptr, h, csid, albumId, "",
                                   songs["getAlbumSong"][0]["SongCode"].asString(), device);
    });
    expectShape(lyrics, kImageShape, "doGetMusicPlayInfo");
    expectShape(lyrics, {{"SongText", Kind::Text}}, "doGetMusicPlayInfo");
    Json::Value singerPicture =
        run([&](auto h) { music().doGetSingerPic(nullptr, h, csid, "", singerCode); });
    expectShape(singerPicture, kImageShape, "doGetSingerPic");
    // A text member can have the right type and still be empty, which would leave the screen
    // without a picture.
    EXPECT_FALSE(singerPicture["180X180TILES"].asString().empty());

    Json::Value videos =
        run([&](auto h) { music().doGetOnlineMV(nullptr, h, csid, cuid, device, "", "ap", "100"); });
    expectItems(videos["getOnlineMV"], kMusicVideoShape, "doGetOnlineMV");
    Json::Value concerts =
        run([&](auto h) { music().doGetConcertList(nullptr, h, csid, cuid, device, "ap"); });
    expectItems(concerts["concertList"], kConcertShape, "doGetConcertList");
    Json::Value events =
        run([&](auto h) { music().doGetPromoEvent(nullptr, h, csid, cuid, "1606", "", "ap"); });
    expectItems(events["getPromoEvent"], kEventShape, "doGetPromoEvent");
    for (const Json::Value& event : events["getPromoEvent"]) {
        expectItems(event["EventContent"], kEventContentShape, "EventContent");
        // A plain loop lets an event without prizes pass. The generator's tests require such
        // events to exist, so an empty list is a valid answer.
        for (const Json::Value& prize : event["EventPrize"]) {
            expectShape(prize, {{"PrizeText", Kind::Text}}, "EventPrize");
        }
    }
}

// Follows one playlist through its life: create, list, fill, read, remove a song, rename, delete.
// The steps depend on each other's state and cannot be reordered. The status word and the member
// holding it differ between operations, so each is compared literally.
TEST_F(ClientWireTest, PlaylistOperationsGetTheirStatusTexts) {
    const std::string csid = m_csid, cuid = m_cuid, device = m_deviceId;
    // The name mixes Chinese, spaces and "&". Sent unencoded, the "&" would end the parameter and
    // the name would arrive cut short.
    Json::Value created =
        run([&](auto h) { music().doNewMultiPlayList(nullptr, h, csid, cuid, "週末 & 旅行", ""); });
    EXPECT_EQ("SUCCESS", created["newMultiPlayList"].asString());
    expectItems(created["getMyMultiPlayList"], kPlaylistShape, "doNewMultiPlayList");
    expectShape(created, {{"MaxListCount", Kind::Number}}, "doNewMultiPlayList");
    std::string id;
    for (const Json::Value& list : created["getMyMultiPlayList"]) {
        // The answer lists all playlists, so the new one is found by its exact name. A damaged
        // name matches nothing, leaves the id empty and stops the test at the assertion below.
        if (list["ListName"].asString() == "週末 & 旅行") {
            id = list["PlayListId"].asString();
        }
    }
    ASSERT_FALSE(id.empty()) << "the encoded name arrives whole";

    // This answer is kept for the end of the test, where its first entry has to be the default
    // playlist.
    Json::Value lists = run([&](auto h) { music().doGetMultiPlayList(nullptr, h, csid, cuid); });
    expectItems(lists["getMyMultiPlayList"], kPlaylistShape, "doGetMultiPlayList");
    expectShape(lists, {{"MaxListCount", Kind::Number}}, "doGetMultiPlayList");

    Json::Value hot = run([&](auto h) { music().doGetHotAlbum(nullptr, h, csid, device, ""); });
    Json::Value songs = run([&](auto h) {
        music().doGetAlbumSong(nullptr, h, hot["getHotAlbum"][0]["AlbumId"].asString(), "", csid, cuid,
                               device);
    })["getAlbumSong"];
    // An album is added as one product list, as the add-to-playlist scene passes it on.
    std::string products =
        songs[0]["ProductCode"].asString() + "&products=" + songs[1]["ProductCode"].asString();
    // With product codes A and B the argument is "A&products=B", so the second code travels as a
    // parameter of its own.
    EXPECT_EQ("SUCCESS",
              run([&](auto h) { music().doAddMyPlayList(nullptr, h, csid, cuid, products, id); })["status"]
                  .asString());
    // Adding the same songs again must be refused, and the count of 2 further down shows that
    // nothing was stored twice.
    EXPECT_EQ("ALREADY_EXIST",
              run([&](auto h) { music().doAddMyPlayList(nullptr, h, csid, cuid, products, id); })["status"]
                  .asString());
    Json::Value mine =
        run([&](auto h) { music().doGetMyPlayList(nullptr, h, csid, cuid, device, id, "ap"); });
    expectItems(mine["getMyPlayList"], kPlaylistSongShape, "doGetMyPlayList");
    // The completion's tag must name the playlist that was asked for. It has to be read before the
    // next run(), which adds a newer entry to the recorder.
    EXPECT_EQ(id, m_recorder->calls.back().tag);
    EXPECT_EQ(2u, mine["getMyPlayList"].size());
    EXPECT_EQ("RESULT_SUCCESS", run([&](auto h) {
                                    music().doDeleteMyPlayList(nullptr, h, csid, cuid, device,
                                                               songs[0]["ProductCode"].asString(), id);
                                })["status"]
                                    .asString());
    // The colon and the trailing space belong to the expected text.
    EXPECT_EQ("SUCCESS: ", run([&](auto h) {
                               music().doModifyMultiPlayList(nullptr, h, cuid, id, "新的名字", "");
                           })["modifyMultiPlayList"]
                               .asString());
    EXPECT_EQ("SUCCESS",
              run([&](auto h) { music().doDeleteMultiPlayList(nullptr, h, id, cuid); })["delMultiPlayList"]
                  .asString());
    std::string defaultId = lists["getMyMultiPlayList"][0]["PlayListId"].asString();
    // The default playlist cannot be deleted, and the refusal has its own status word.
    EXPECT_EQ("DEFAULT_PLAYLIST", run([&](auto h) {
                                      music().doDeleteMultiPlayList(nullptr, h, defaultId, cuid);
                                  })["delMultiPlayList"]
                                      .asString());
}

TEST_F(ClientWireTest, SearchOperationsGetTheirListsAndTotals) {
    const std::string csid = m_csid, cuid = m_cuid, code = m_deviceCode;
    Json::Value hot = run([&](auto h) { music().doGetHotAlbum(nullptr, h, csid, m_deviceId, "1"); });
    // substr counts bytes, and a common Chinese character takes three in UTF-8, so this keeps the
    // first character: "歌手" becomes "歌". Such a short keyword matches widely, which the combined
    // search needs, as it must find singers, albums and songs at once.
    std::string keyword = hot["getHotAlbum"][0]["SingerName"].asString().substr(0, 3);
    Json::Value combined =
        run([&](auto h) { music().doSearch(nullptr, h, code, cuid, csid, "ap", keyword, 0, 4); });
    const Json::Value& response = combined["response"];
    // The totals are members of their own beside the lists, because a list holds just the
    // requested part of the matches.
    expectShape(
        response,
        {{"singernumfound", Kind::Number}, {"albumnumfound", Kind::Number}, {"songnumfound", Kind::Number}},
        "doSearch");
    expectItems(response["singerlist"], kSearchSingerShape, "doSearch singers");
    expectItems(response["albumlist"], kSearchAlbumShape, "doSearch albums");
    expectItems(response["songlist"], kSearchSongShape, "doSearch songs");

    Json::Value singers =
        run([&](auto h) { music().doGetSearchSinger(nullptr, h, code, cuid, csid, "ap", keyword, 0, 9); });
    expectItems(singers["response"]["singerlist"], kSearchSingerShape, "doGetSearchSinger");
    Json::Value albums =
        run([&](auto h) { music().doGetSearchAlbum(nullptr, h, code, cuid, csid, "ap", keyword, 0, 9); });
    expectItems(albums["response"]["albumlist"], kSearchAlbumShape, "doGetSearchAlbum");
    Json::Value songs =
        run([&](auto h) { music().doGetSearchSong(nullptr, h, code, cuid, csid, "ap", keyword, 0, 16); });
    expectItems(songs["response"]["songlist"], kSearchSongShape, "doGetSearchSong");
    for (const char* list : {"resultlist", "solrsonglist"}) {
        // Both members must be arrays, but they may be empty.
        EXPECT_TRUE(songs["response"][list].isArray()) << list;
    }
    // The two searches ask for different ranges, 0 to 4 and 0 to 16, so equal totals show that the
    // count does not depend on the range.
    EXPECT_EQ(response["songnumfound"], songs["response"]["songnumfound"]);
}

// Each case signs in or manages an account and compares the result code. All of them run against
// one service, so accounts changed by one case are seen by the next.
TEST_F(ClientWireTest, AccountOperationsGetTheirResultCodes) {
    struct AccountCase {
        const char* name;
        Operation operation;
        const char* expected;
    };
    // Order matters: the account must be created before the cases that find it inactive and send
    // its activation mail, and the merging sign-in must come before the repeat after the loop.
    const AccountCase cases[] = {
        {"social sign-in merging an e-mail account",
         [](auto h) {
             auth().doLogin(nullptr, h, "cantora", "", "", "100000000000002", "merge@cantora.test",
                            kUserAgent, "i");
         },
         "0070001"},
        {"wrong password",
         [](auto h) {
             auth().doLogin(nullptr, h, "cantora", "demo@cantora.test", "nope", "", "", kUserAgent, "i");
         },
         "0071002"},
        {"create with \"&\" and \"#\" in the password",
         [](auto h) {
             // Both characters have a meaning in a request: unencoded, "&" would start a new
             // parameter and "#" a fragment, leaving "a" of the password "a&b#c1".
             auth().doCreateAccountProcesser(nullptr, h, "cantora", "client@cantora.test", "a&b#c1",
                                             kUserAgent);
         },
         "0000000"},
        {"the new account is not yet active",
         [](auto h) {
             // Uses the address and password just created. The expected code differs from that of
             // a wrong password, so the client can tell the two refusals apart.
             auth().doLogin(nullptr, h, "cantora", "client@cantora.test", "a&b#c1", "", "", kUserAgent, "i");
         },
         "0071003"},
        {"forgotten password",
         [](auto h) { auth().doForgotPasswordProcesser(nullptr, h, "demo@cantora.test", "cantora"); },
         "0000000"},
        {"activation mail",
         [](auto h) { auth().doLostActivateMailProcesser(nullptr, h, "cantora", "client@cantora.test"); },
         "0000000"},
        {"activation mail of nobody",
         [](auto h) { auth().doLostActivateMailProcesser(nullptr, h, "cantora", "x@cantora.test"); },
         "0081001"},
    };
    for (const AccountCase& c : cases) {
        Json::Value answer = run(c.operation);
        // Refusals must carry the full status shape too, since the screens read it in either case.
        expectShape(answer["response"]["status"], kAccountStatusShape, c.name);
        EXPECT_EQ(c.expected, answer["response"]["status"]["resultcode"].asString()) << c.name;
    }
    // Repeats the sign-in of the first case with the same arguments. That one answered 0070001;
    // now that the accounts are merged, the answer must describe the device, the service and the
    // user.
    Json::Value merged = run([](auto h) {
        auth().doLogin(nullptr, h, "cantora", "", "", "100000000000002", "merge@cantora.test", kUserAgent,
                       "i");
    });
    expectShape(merged["response"]["device"], kDeviceShape, "device");
    expectShape(merged["response"]["service"], {{"csid", Kind::Number}}, "service");
    expectShape(merged["response"]["user"], kUserShape, "user");
    EXPECT_EQ("02", merged["response"]["user"]["accounttype"].asString());
}

// Sends one unchanged request under different faults, so any difference in outcome comes from the
// fault alone. The sign-ins in SetUp are already over by then and are not disturbed.
TEST_F(ClientWireTest, FaultSwitchesReachTheClientAsItsOutcomes) {
    const std::string csid = m_csid, cuid = m_cuid;
    Operation playlists = [&](auto h) { music().doGetMultiPlayList(nullptr, h, csid, cuid); };
    // Refers into the running service, so the switches are set directly in the process and need no
    // request of their own. The reference is valid until TearDown.
    service::FaultSwitches& faults = m_service->service().faults();

    faults.apply("status", "MultiPlayList:500");
    run(playlists, API_STATE_HTTP_FAIL);
    // Clears the previous fault before the next is set, so that each outcome has a single cause.
    faults.apply("reset", "");
    faults.apply("malformed", "MultiPlayList");
    // The answer arrives but cannot be parsed, which the client reports apart from an HTTP error
    // status and from a dropped connection. The message is the client's own.
    Json::Value malformed = run(playlists, API_STATE_JSON_ERROR);
    EXPECT_EQ("Response(Json) Error", malformed["msg"].asString());
    faults.apply("reset", "");
    faults.apply("drop", "MultiPlayList");
    run(playlists, API_STATE_REQUEST_FAIL);
    faults.apply("reset", "");
    // The same request succeeds once the switches are cleared, so neither the service nor the
    // client stays in a failed state.
    run(playlists, API_STATE_SUCCESS);
}

}  // namespace
