/*
 * Checks the exact address, callback result, tag and caching of the music and account operations.
 * Tables of cases pair a lambda with what it should produce. check() passes a case to run(), which
 * calls the operation, steps the engine until the recorder has a new callback and hands back what
 * the proxy received. check() then looks into TaskDataCache and asks a second time: a cached case
 * must be answered without a request, the others must reach the proxy again. Cases of one test
 * share proxy, recorder and cache, so counts are compared with their value before the call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "LoopbackServer.h"
#include "NetworkTestSupport.h"
#include "framework/ApiAuthTaskHelper.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FServiceAddresses.h"
#include "framework/FUtils.h"

namespace {

using Call = std::function<void(engine::Ref* owner, const ApiTaskHandler& handler)>;

// The call is a lambda that check() runs twice, so it must not use up anything on its first run.
// The argument values in the tables differ from one another (cs1, dev2, al3, ac4), so two swapped
// parameters show up in the address.
struct OperationCase {
    const char* name;
    Call call;
    // The whole address with its host, percent-encoded, as it stands in the request line sent to a
    // proxy.
    std::string expectedUrl;
    // Text of the cache key before hashing; check() looks for "data/" followed by its MD5. It is
    // not the address: it leaves some parameters out and holds the values unescaped.
    const char* keyText;  // nullptr: never cached
    // 1920 means 1920 * 60 = 115200 between the "build" and "expired" stamps of the entry, 360
    // means 21600. Not looked at when keyText is null; those cases put 0 here.
    unsigned minutes;     // cache lifetime of a cached operation
    // Tag the recorder must have seen with the first answer. It is empty in these tables except
    // for doGetMyPlayList, which gives back its playlist id, pl11.
    const char* expectedTag;
};

// The query is appended as it stands, so a case writes the leading "?" and the percent escapes
// itself.
std::string catalogue(const std::string& query) {
    return std::string(kCatalogueURL) + query;
}
// The search address has the word "multi" between base and query: search("?a=1") gives the base
// followed by "multi?a=1".
std::string search(const std::string& query) {
    return std::string(kSearchURL) + "multi" + query;
}
// Takes the path as well as the query, because the account operations differ in their path
// (v1/login/, v1/account/create).
std::string account(const std::string& pathAndQuery) {
    return std::string(kAccountURL) + pathAndQuery;
}

// Dereferenced without a null check, so the singleton has to exist when this runs. The tables call
// it inside their lambdas, hence when a case runs and not when the table is built.
ApiMusicTaskHelper& music() {
    return *ApiMusicTaskHelper::GetSingleton();
}
ApiAuthTaskHelper& auth() {
    return *ApiAuthTaskHelper::GetSingleton();
}

// The compiled-in endpoints name the demo service's fixed port. Every request is routed
// through the test's loopback server as an HTTP proxy, which sees the whole address.
class ApiTaskHelpersTest : public NetworkFixture {
protected:
    // The proxy is a member of the fixture and so already exists here; its port can go straight
    // into the environment before the first request is sent.
    void SetUp() override {
        NetworkFixture::SetUp();
        // libcurl reads these variables itself. A no_proxy entry matching the service's host would
        // send requests past the proxy, and all_proxy names a proxy of its own, so what the
        // developer's shell has set must not leak into the test. http_proxy is set in lower case
        // because libcurl does not read the upper-case form.
        for (const char* name : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"}) {
            ::unsetenv(name);
        }
        ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(m_proxy.port())).c_str(), 1);
    }
    // The environment belongs to the whole process. Left in place, the variable would point later
    // tests at the port of a proxy that is gone with this fixture.
    void TearDown() override {
        ::unsetenv("http_proxy");
        NetworkFixture::TearDown();
    }

    // Runs the operation and answers it; returns what the proxy received.
    LoopbackServer::Received run(const Call& call) {
        // Both counts are taken before the call, because the proxy and the recorder still hold
        // what earlier cases left behind.
        size_t before = m_proxy.receivedCount();
        size_t calls = m_recorder->calls.size();
        call(nullptr, m_recorder->handler());
        // Waits for a callback beyond those already counted. EXPECT is used here since the ASSERT
        // macros return without a value and do not compile in a function that returns one.
        EXPECT_TRUE(stepUntil([&] { return m_recorder->calls.size() > calls; }));
        // Exactly one more request: this fails when the operation was answered from the cache and
        // also when it asked twice. It therefore shows as well that a case starts with no entry
        // under its key.
        EXPECT_EQ(m_proxy.receivedCount(), before + 1);
        return m_proxy.received().back();
    }

    // An ASSERT that fails in here leaves only this function; the loop in the test goes on with
    // the next case, and the trace names the case that failed.
    void check(const OperationCase& c) {
        SCOPED_TRACE(c.name);
        // Taken before the first run, so that the uncached branch can tell that the operation
        // added no entry.
        size_t entriesBefore = TaskDataCache::GetCacheInfo().size();
        LoopbackServer::Received received = run(c.call);
        EXPECT_EQ(received.method, "GET");
        // A client sends its HTTP proxy the absolute address in the request line, so host and path
        // are compared along with the query.
        EXPECT_EQ(received.target, c.expectedUrl);
        EXPECT_EQ(m_recorder->calls.back().outcome, API_STATE_SUCCESS);
        EXPECT_EQ(m_recorder->calls.back().tag, c.expectedTag);
        const Json::Value& info = TaskDataCache::GetCacheInfo();
        if (c.keyText) {
            // The index names an entry by the hash only, so a wrong key shows up as a missing
            // entry. The plain key is printed with the failure because the MD5 alone would not
            // tell which text was expected.
            std::string entry = "data/" + FUtils::Codec::md5(c.keyText);
            ASSERT_TRUE(info.isMember(entry)) << c.keyText;
            // Compares the difference of the two stamps and not the stamps themselves, which
            // depend on when the test runs.
            EXPECT_EQ(info[entry]["expired"].asInt64() - info[entry]["build"].asInt64(), c.minutes * 60);
            // Asked again: served from the cache on a later tick, the service is not asked.
            size_t received = m_proxy.receivedCount();
            size_t calls = m_recorder->calls.size();
            // Called directly and not through run(), which would demand a new request. One tick
            // has to be enough for the cached answer.
            c.call(nullptr, m_recorder->handler());
            tick();
            EXPECT_EQ(m_recorder->calls.size(), calls + 1);
            EXPECT_EQ(m_proxy.receivedCount(), received);
        } else {
            EXPECT_EQ(info.size(), entriesBefore);  // nothing stored
            // run() itself checks that one more request arrived, so a hidden cache hit fails here.
            run(c.call);                            // asked again: the service is asked again
        }
    }

    ApiMusicTaskHelper m_music;
    ApiAuthTaskHelper m_auth;
    LoopbackServer m_proxy;
    // The recorder is kept for the whole test, and its list of calls grows from case to case;
    // check() therefore looks at the last one.
    engine::RefPtr<ApiRecorder> m_recorder = ApiRecorder::make();
};

// Cached operations build their key from some of their arguments. For doGetNewAlbum it is
// "?act=getNewAlbum" + "newSong" + "0"; cs1 and dev2 are left out. Some keys start with "?act="
// and others with the bare name, and this must stay as it is: another spelling gives another MD5,
// and entries already stored would no longer be found. The playlist operations have a null key and
// go to the service each time.
TEST_F(ApiTaskHelpersTest, CatalogueOperationsSendTheirExactRequests) {
    const OperationCase cases[] = {
        {"doGetNewAlbum", [](auto o, auto h) { music().doGetNewAlbum(o, h, "newSong", "cs1", "dev2", "0"); },
         catalogue("?act=getNewAlbum&csid=cs1&albumlang=newSong&deviceid=dev2&limitcount=0"),
         "?act=getNewAlbumnewSong0", 1920, ""},
        {"doGetHotAlbum", [](auto o, auto h) { music().doGetHotAlbum(o, h, "cs1", "dev2", "30"); },
         catalogue("?act=getHotAlbum&csid=cs1&deviceid=dev2&limitcount=30"), "?act=getHotAlbum30", 1920, ""},
        {"doGetAlbumSong",
         [](auto o, auto h) { music().doGetAlbumSong(o, h, "al3", "ac4", "cs1", "cu5", "dev2"); },
         catalogue("?act=getAlbumSong&albumid=al3&albumcode=ac4&csid=cs1&cuid=cu5&deviceid=dev2&ua=ap"),
         "?act=getAlbumSong-al3-ac4", 1920, ""},
        {"doGetBillingBroad",
         [](auto o, auto h) { music().doGetBillingBroad(o, h, "ch6", "cs1", "cu5", "dev2", "ap"); },
         catalogue("?act=getBillingBroad&schannelcode=ch6&csid=cs1&cuid=cu5&deviceid=dev2&ua=ap"),
         "?act=getBillingBroadch6", 1920, ""},
        {"doGetSearchSingerAlbum",
         [](auto o, auto h) { music().doGetSearchSingerAlbum(o, h, "cs1", "sg7", 12); },
         catalogue("?act=getSingerAlbum&csid=cs1&singercode=sg7"), "?act=getSingerAlbumsg712", 1920, ""},
        {"doGetMusicPlayInfo",
         [](auto o, auto h) { music().doGetMusicPlayInfo(o, h, "cs1", "al3", "ac4", "so8", "dev2"); },
         catalogue("?act=MusicPlayInfo&csid=cs1&albumcode=ac4&albumid=al3&songcode=so8&deviceid=dev2"),
         "MusicPlayInfo-ac4-al3-so8", 1920, ""},
        {"doGetSingerPic", [](auto o, auto h) { music().doGetSingerPic(o, h, "cs1", "", "sg7"); },
         catalogue("?act=SingerImage&csid=cs1&SingerImage=&singercode=sg7"), "SingerImage--sg7", 1920, ""},
        {"doGetAlbumInfo", [](auto o, auto h) { music().doGetAlbumInfo(o, h, "cs1", "dev2", "al3", "ac4"); },
         catalogue("?act=getAlbumInfo&csid=cs1&deviceid=dev2&albumid=al3&albumcode=ac4"),
         "getAlbumInfo-al3-ac4", 1920, ""},
        {"doGetSingerAlbum", [](auto o, auto h) { music().doGetSingerAlbum(o, h, "cs1", "si9", "20"); },
         catalogue("?act=getSingerAlbum&csid=cs1&singerid=si9&limitcount=20"), "getSingerAlbumsi9", 1920, ""},
        {"doGetConcertList",
         [](auto o, auto h) { music().doGetConcertList(o, h, "cs1", "cu5", "dev2", "ap"); },
         catalogue("?act=getConcertList&csid=cs1&cuid=cu5&deviceid=dev2&ua=ap"), "getConcertList", 1920, ""},
        {"doGetPromoEvent",
         [](auto o, auto h) { music().doGetPromoEvent(o, h, "cs1", "cu5", "dev2", "ev10", "ap"); },
         catalogue("?act=getPromoEvent&csid=cs1&cuid=cu5&deviceid=dev2&eventcode=ev10&ua=ap"),
         "getPromoEventev10", 360, ""},
        {"doGetOnlineMV",
         [](auto o, auto h) { music().doGetOnlineMV(o, h, "cs1", "cu5", "dev2", "si9", "ap", "15"); },
         catalogue("?act=getOnlineMV&csid=cs1&cuid=cu5&deviceid=dev2&ua=ap&singerid=si9&limitcount=15"),
         "getOnlineMV-si9-15", 1920, ""},
        {"doGetMyPlayList",
         [](auto o, auto h) { music().doGetMyPlayList(o, h, "cs1", "cu5", "dev2", "pl11", "ap"); },
         catalogue("?act=MyPlayList&csid=cs1&cuid=cu5&deviceid=dev2&playlistid=pl11&ua=ap"), nullptr, 0,
         "pl11"},
        {"doAddMyPlayList",
         [](auto o, auto h) {
             // The products text goes into the address as given, so one argument can carry several
             // products parameters: "A&products=B&products=C" becomes three of them. Escaping it
             // would turn them into a single value.
             music().doAddMyPlayList(o, h, "cs1", "cu5", "A&products=B&products=C", "pl11");
         },
         catalogue("?act=AddMyPlaylist&csid=cs1&cuid=cu5&products=A&products=B&products=C&playlistid=pl11"),
         nullptr, 0, ""},
        {"doDeleteMyPlayList",
         [](auto o, auto h) { music().doDeleteMyPlayList(o, h, "cs1", "cu5", "dev2", "P12", "pl11"); },
         catalogue("?act=DeleteMyPlaylist&csid=cs1&cuid=cu5&deviceid=dev2&products=P12&playlistid=pl11"),
         nullptr, 0, ""},
        {"doGetMultiPlayList", [](auto o, auto h) { music().doGetMultiPlayList(o, h, "cs1", "cu5"); },
         catalogue("?act=MultiPlayList&csid=cs1&cuid=cu5"), nullptr, 0, ""},
        {"doModifyMultiPlayList",
         [](auto o, auto h) {
             // Unlike the products above, list name and description are escaped: the space becomes
             // %20, "&" becomes %26, and the three UTF-8 bytes become %E6%88%91.
             music().doModifyMultiPlayList(o, h, "cu5", "pl11", "my list&more", "\xE6\x88\x91");
         },
         catalogue("?act=modifyMultiPlayList&cuid=cu5&playlistid=pl11&listname=my%20list%26more&listdesp=%E6%"
                   "88%91"),
         nullptr, 0, ""},
        {"doNewMultiPlayList",
         [](auto o, auto h) { music().doNewMultiPlayList(o, h, "cs1", "cu5", "a b", ""); },
         catalogue("?act=newMultiPlayList&csid=cs1&cuid=cu5&listname=a%20b&listdesp="), nullptr, 0, ""},
        {"doDeleteMultiPlayList", [](auto o, auto h) { music().doDeleteMultiPlayList(o, h, "pl11", "cu5"); },
         catalogue("?act=delMultiPlayList&playlistid=pl11&cuid=cu5"), nullptr, 0, ""},
    };
    for (const OperationCase& c : cases) {
        check(c);
    }
}

// The key joins operation, device code, user, platform, keyword, start and limit without
// separators; csid is left out. "doSearch" + "dc1" + "u2" + "ap" + "a b&c" + "1" + "20" gives the
// first key, with the keyword unescaped although the address carries a%20b%26c.
TEST_F(ApiTaskHelpersTest, SearchOperationsSendTheirExactRequests) {
    const OperationCase cases[] = {
        {"doSearch", [](auto o, auto h) { music().doSearch(o, h, "dc1", "u2", "cs3", "ap", "a b&c", 1, 20); },
         search("?devicecode=dc1&userid=u2&csid=cs3&platformtype=ap&start=1&limitcount=20&keyword=a%20b%26c"),
         "doSearchdc1u2apa b&c120", 1920, ""},
        {"doGetSearchSinger",
         [](auto o, auto h) {
             // The keyword is one character in three UTF-8 bytes. In the expected key the literal
             // is broken after \xA8, because a hex escape takes in all hex digits that follow and
             // would swallow the "2120" made of start 21 and limit 20.
             music().doGetSearchSinger(o, h, "dc1", "u2", "cs3", "ap", "\xE5\x91\xA8", 21, 20);
         },
         search("?devicecode=dc1&userid=u2&csid=cs3&platformtype=ap&type=singer&start=21&limitcount=20"
                "&keyword=%E5%91%A8"),
         "doGetSearchSingerdc1u2ap\xE5\x91\xA8"
         "2120",
         1920, ""},
        {"doGetSearchAlbum",
         [](auto o, auto h) { music().doGetSearchAlbum(o, h, "dc1", "u2", "cs3", "ap", "x", 1, 5); },
         search(
             "?devicecode=dc1&userid=u2&csid=cs3&platformtype=ap&type=album&start=1&limitcount=5&keyword=x"),
         "doGetSearchAlbumdc1u2apx15", 1920, ""},
        {"doGetSearchSong",
         [](auto o, auto h) { music().doGetSearchSong(o, h, "dc1", "u2", "cs3", "ap", "y", 3, 4); },
         search(
             "?devicecode=dc1&userid=u2&csid=cs3&platformtype=ap&type=song&start=3&limitcount=4&keyword=y"),
         "doGetSearchSongdc1u2apy34", 1920, ""},
    };
    for (const OperationCase& c : cases) {
        check(c);
    }
}

// The last argument takes part in the key but not in the address. With singer "s" the keys end in
// "s1" and "s2", so the second call finds no entry and asks the service again; run() checks that
// it does.
TEST_F(ApiTaskHelpersTest, SingerAlbumsWithTwoNumbersAreTwoEntriesForOneAddress) {
    LoopbackServer::Received first =
        run([](auto o, auto h) { music().doGetSearchSingerAlbum(o, h, "cs", "s", 1); });
    LoopbackServer::Received second =
        run([](auto o, auto h) { music().doGetSearchSingerAlbum(o, h, "cs", "s", 2); });
    EXPECT_EQ(first.target, second.target);
    EXPECT_TRUE(
        TaskDataCache::GetCacheInfo().isMember("data/" + FUtils::Codec::md5("?act=getSingerAlbums1")));
    EXPECT_TRUE(
        TaskDataCache::GetCacheInfo().isMember("data/" + FUtils::Codec::md5("?act=getSingerAlbums2")));
}

// Sign-in has two forms. With account and password, or with the social ids, the account fields are
// sent, the unused ones empty, and the device number is left out. Otherwise only the device number
// is sent; an account without a password is dropped from the address. None of these operations may
// be cached.
TEST_F(ApiTaskHelpersTest, AccountOperationsSendTheirExactRequests) {
    const OperationCase cases[] = {
        {"e-mail sign-in",
         [](auto o, auto h) {
             // The password holds characters that mean something in an address: an unescaped "&"
             // would end the parameter and "#" would start a fragment, so they must go out as %26
             // and %23.
             auth().doLogin(o, h, "cantora", "me@x.tw", "p&ss#1", "", "", "UA/1", "imei9");
         },
         account("v1/login/?&servicecode=cantora&account=me%40x.tw&password=p%26ss%231&fbuserid=&fbemail="
                 "&useragent=UA%2F1"),
         nullptr, 0, ""},
        {"social sign-in",
         [](auto o, auto h) { auth().doLogin(o, h, "cantora", "", "", "fb1", "f@b.tw", "UA", "imei9"); },
         account(
             "v1/login/?&servicecode=cantora&account=&password=&fbuserid=fb1&fbemail=f%40b.tw&useragent=UA"),
         nullptr, 0, ""},
        {"account without password is a device sign-in",
         [](auto o, auto h) { auth().doLogin(o, h, "cantora", "me@x.tw", "", "", "", "UA", "imei9"); },
         account("v1/login/?&servicecode=cantora&imei=imei9&useragent=UA"), nullptr, 0, ""},
        {"guest sign-in",
         [](auto o, auto h) { auth().doLogin(o, h, "cantora", "", "", "", "", "UA", "35 1"); },
         account("v1/login/?&servicecode=cantora&imei=35%201&useragent=UA"), nullptr, 0, ""},
        {"doCreateAccountProcesser",
         [](auto o, auto h) { auth().doCreateAccountProcesser(o, h, "cantora", "me@x.tw", "pw", "UA"); },
         account("v1/account/create?&servicecode=cantora&account=me%40x.tw&password=pw&useragent=UA"),
         nullptr, 0, ""},
        {"doForgotPasswordProcesser",
         [](auto o, auto h) { auth().doForgotPasswordProcesser(o, h, "me@x.tw", "cantora"); },
         account("v1/account/forgotpassword?&account=me%40x.tw&servicecode=cantora"), nullptr, 0, ""},
        {"doLostActivateMailProcesser",
         [](auto o, auto h) { auth().doLostActivateMailProcesser(o, h, "cantora", "me@x.tw"); },
         account("v1/account/lostactivatemail?&servicecode=cantora&account=me%40x.tw"), nullptr, 0, ""},
    };
    for (const OperationCase& c : cases) {
        check(c);
    }
    // The password reaches the service unchanged once decoded.
    EXPECT_EQ(m_proxy.received()[0].params["password"], "p&ss#1");
}

}  // namespace
