// Sends the running service the requests a hostile client or page would send (hundreds of ranges, a
// foreign Host, bytes that are not UTF-8, absurd positions, floods of guesses, stale sessions, odd
// methods) and checks that each is answered without harm, in the shape the client reads.

#include <gtest/gtest.h>
#include <json/reader.h>
#include <sqlite3.h>

#include <regex>

#include "AnswerShape.h"
#include "CatalogueService.h"
#include "RawHttpClient.h"
#include "ServiceData.h"
#include "ServiceTestData.h"
#include "engine/base/Utf8.h"

namespace service {
namespace {

using namespace service::testing;

// Runs a real service on a local port for each test and checks both what it answers and what it
// leaves in its database. The fixture signs in a guest and a member first; their cuids go into
// request targets, and the file checks use the video stream as the sign that a session still
// lives. Requests travel over a raw client, so a test can choose the method, the Host, the headers
// and the address it comes from. Time moves only where a test changes the shared clock, and each
// test starts with a new data directory, service and clock.
const char* const kUserAgent = "Mozilla/5.0 (Linux; Android 4.0.4) Cantora/1.0";

// A body that is not JSON is recorded as a failure but does not end the test, since a fatal
// assertion cannot be used in a function that returns a value. The first 200 bytes are shown to
// keep the message short.
Json::Value parsed(const RawAnswer& answer) {
    Json::Value value;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    std::string errors;
    EXPECT_TRUE(reader->parse(answer.body.data(), answer.body.data() + answer.body.size(), &value, &errors))
        << errors << "\n"
        << answer.body.substr(0, 200);
    return value;
}

// A missing member reads as an empty string, so an answer of another shape fails the comparison
// with the expected code and does not throw.
std::string resultCode(const RawAnswer& answer) {
    return parsed(answer)["response"]["status"]["resultcode"].asString();
}

// Both values are encoded here, so callers pass plain text. A test that needs a raw broken byte in
// the user agent spells out its own target.
std::string guestLogin(const std::string& imei, const std::string& userAgent = kUserAgent) {
    return "/v1/login/?&servicecode=cantora&imei=" + urlEncoded(imei) + "&useragent=" + urlEncoded(userAgent);
}

// `account` may also be a phone number, as the limit test does. The two social fields are sent
// empty, which makes this a password sign-in.
std::string emailLogin(const std::string& account, const std::string& password) {
    return "/v1/login/?&servicecode=cantora&account=" + urlEncoded(account) +
           "&password=" + urlEncoded(password) + "&fbuserid=&fbemail=&useragent=" + urlEncoded(kUserAgent);
}

class HostileRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceOptions options;
        // Port 0 lets the system pick a free one; the port really used is what start() returns.
        options.port = 0;
        options.dataDirectory = m_directory.path();
        m_service = std::make_unique<CatalogueService>(options, m_clock.clock());
        m_port = m_service->start();
        m_guestCuid = cuidOf(client().get(guestLogin("356938035643809")));
        m_memberCuid = cuidOf(client().get(emailLogin("demo@cantora.test", "demo1234")));
        ASSERT_FALSE(m_guestCuid.empty());
        ASSERT_FALSE(m_memberCuid.empty());
    }

    // A client at 127.0.0.`address`: the service tells clients apart by their address.
    RawHttpClient client(int address = 1) const {
        return RawHttpClient(m_port, "127.0.0." + std::to_string(address));
    }

    // Empty when the answer carries no user, as with a refused sign-in; SetUp relies on that to
    // notice a failed one.
    static std::string cuidOf(const RawAnswer& answer) {
        return parsed(answer)["response"]["user"]["cuid"].asString();
    }

    // `rest` is appended as it stands, so it must be empty or begin with "&" and have its values
    // already encoded.
    std::string playlistCall(const std::string& act, const std::string& cuid, const std::string& rest) {
        return "/api.do?act=" + act + "&csid=1&cuid=" + cuid + rest;
    }

    // The default playlist comes first, and tests take its id from index 0. A session that has
    // ended gives a list of size 0.
    Json::Value playlists(const std::string& cuid) {
        return parsed(client().get(playlistCall("MultiPlayList", cuid, "")))["getMyMultiPlayList"];
    }

    // Answers 200 while the session of `cuid` lasts and 403 once it has ended, so tests use it to
    // probe a session. The request itself counts as a use and restarts the idle time.
    std::string videoStream(const std::string& cuid) { return "/stream/video/V000016.avi?cuid=" + cuid; }

    // The token of the last mail to `recipient`, and the whole link it came in.
    std::string mailedLink(const std::string& recipient) {
        // The loop runs on after a match, so the last fitting mail in the outbox wins; this
        // matters when an account gets a second activation mail. It stays empty when no mail to
        // the recipient holds a link.
        std::string link;
        for (const Json::Value& mail : parsed(client().get("/_control/outbox"))) {
            std::string body = mail["body"].asString();
            if (mail["recipient"].asString() == recipient && body.find("http://") != std::string::npos) {
                // Takes everything up to the end of the mail, so text after the link comes along.
                // Callers therefore compare only its beginning or search within it.
                link = body.substr(body.find("http://"));
            }
        }
        return link;
    }
    // Gives the run of lower-case hex digits after "token=", ending at the first other character:
    // "token=4fa2&x" gives "4fa2". Without a match it gives an empty string.
    std::string mailedToken(const std::string& recipient) {
        std::smatch found;
        // Kept in a variable because the match results point into this string and are read after
        // the search.
        std::string link = mailedLink(recipient);
        return std::regex_search(link, found, std::regex("token=([0-9a-f]+)")) ? found[1].str() : "";
    }

    // Reads the first column of the first row through the service's own database, so the query has
    // to yield a row; COUNT and MAX without grouping do.
    int64_t countOf(const std::string& sql) {
        SqliteStatement select = m_service->data().database().prepare(sql);
        select.step();
        return select.integer(0);
    }

    // The order matters: members are destroyed in reverse, so the service goes before the clock it
    // reads and the directory that holds its database.
    TestDataDirectory m_directory;
    ManualClock m_clock;
    std::unique_ptr<CatalogueService> m_service;
    int m_port = 0;
    std::string m_guestCuid, m_memberCuid;
};

TEST_F(HostileRequestTest, OneRangeOrAFewDisjointOnesAreServedAndAnythingElseIsRefused) {
    // One target needs a session and the other does not; both must follow the same range rules.
    const std::string targets[] = {videoStream(m_guestCuid), "/img/album/A0020001_212x212.png"};
    // Builds 2500 ranges that each cover the whole file, a header value of 8 + 2499 * 3 = 7505
    // characters. Serving them all would send the file 2500 times.
    std::string manyRanges = "bytes=0-";
    for (int i = 1; i < 2500; ++i) {
        manyRanges += ",0-";
    }
    for (const std::string& target : targets) {
        RawAnswer whole = client().get(target);
        ASSERT_EQ(200, whole.status) << target;
        const std::size_t size = whole.body.size();
        // Range positions count from 0 and include both ends: a file of 1000 bytes ends at 999,
        // and "bytes=100-" is answered as "bytes 100-999/1000".
        const std::string last = std::to_string(size - 1);
        const std::string total = "/" + std::to_string(size);
        EXPECT_EQ("bytes", whole.header("accept-ranges")) << target;

        struct RangeCase {
            std::string range;
            int status;
            std::string contentRange;
            std::string body;  // for a single range
        };
        const RangeCase cases[] = {
            {"bytes=100-", 206, "bytes 100-" + last + total, whole.body.substr(100)},
            {"bytes=10-19", 206, "bytes 10-19" + total, whole.body.substr(10, 10)},
            {"bytes=-16", 206, "bytes " + std::to_string(size - 16) + "-" + last + total,
             whole.body.substr(size - 16)},
            {"bytes=0-999999999", 206, "bytes 0-" + last + total, whole.body},
            {manyRanges, 416, "bytes */" + std::to_string(size), ""},
            {"bytes=0-99,50-149", 416, "bytes */" + std::to_string(size), ""},
            {"bytes=0-,-1", 416, "bytes */" + std::to_string(size), ""},
            {"bytes=999999999-", 416, "bytes */" + std::to_string(size), ""},
            {"bytes=-0", 416, "bytes */" + std::to_string(size), ""},
        };
        for (const RangeCase& c : cases) {
            // Cut to 40 characters so that the case with 2500 ranges does not flood the failure
            // message.
            const std::string shown = target + " " + c.range.substr(0, 40);
            RawAnswer answer = client().get(target, "Range: " + c.range + "\r\n");
            EXPECT_EQ(c.status, answer.status) << shown;
            EXPECT_EQ(c.contentRange, answer.header("content-range")) << shown;
            // Compared inside EXPECT_TRUE so that a failure prints the number of bytes and not the
            // binary content.
            EXPECT_TRUE(c.body == answer.body) << shown << ": " << answer.body.size() << " bytes";
        }

        // Disjoint ranges of 10 and 100 bytes, so the parts hold 110 bytes; the size check below
        // leaves 400 more for boundaries and headings.
        RawAnswer parts = client().get(target, "Range: bytes=0-9,200-299\r\n");
        EXPECT_EQ(206, parts.status) << target;
        // rfind from position 0 can match only at the very start, so 0 means "begins with". The
        // boundary parameter that follows the type is left open.
        EXPECT_EQ(0u, parts.header("content-type").rfind("multipart/byteranges", 0)) << target;
        EXPECT_NE(std::string::npos, parts.body.find(whole.body.substr(200, 100))) << target;
        EXPECT_LT(parts.body.size(), 110u + 400u) << "two parts and their headings";
    }

    // An API answer is not a file to take pieces of: a Range leaves it whole.
    const std::string albums = "/api.do?act=getNewAlbum&csid=1&albumlang=01&deviceid=1&limitcount=0";
    RawAnswer plain = client().get(albums);
    RawAnswer ranged = client().get(albums, "Range: " + manyRanges + "\r\n");
    EXPECT_EQ(200, ranged.status);
    EXPECT_TRUE(plain.body == ranged.body) << ranged.body.size() << " bytes";
}

TEST_F(HostileRequestTest, MailLinksNameTheServiceWhateverHostTheRequestNamed) {
    const std::string foreign = "Host: attacker.example\r\n";
    struct MailCase {
        const char* name;
        std::string target;
        const char* recipient;
    };
    // The order matters: the second case creates the account that the third asks a new activation
    // mail for.
    const MailCase cases[] = {
        {"forgotten password", "/v1/account/forgotpassword?&account=demo%40cantora.test&servicecode=cantora",
         "demo@cantora.test"},
        {"activation of a new account",
         "/v1/account/create?&servicecode=cantora&account=new%40cantora.test&password=abcd1234&useragent=" +
             urlEncoded(kUserAgent),
         "new@cantora.test"},
        {"activation mail again",
         "/v1/account/lostactivatemail?&servicecode=cantora&account=new%40cantora.test", "new@cantora.test"},
    };
    for (const MailCase& c : cases) {
        RawAnswer answer = client().send("GET", c.target, "", "attacker.example");
        ASSERT_EQ(200, answer.status) << c.name;
        ASSERT_EQ("0000000", resultCode(answer)) << c.name;
        std::string link = mailedLink(c.recipient);
        // The link has to begin with the service's own base URL, so the Host sent with the request
        // had no part in it.
        EXPECT_EQ(0u, link.rfind(m_service->baseUrl() + "/v1/account/", 0)) << c.name << ": " << link;
        EXPECT_EQ(std::string::npos, link.find("attacker")) << c.name;
    }
}

TEST_F(HostileRequestTest, TheControlPathsAnswerOnlyRequestsThatNameThisMachine) {
    const std::string port = std::to_string(m_port);
    // The name is compared without regard to case, the port may be absent, and another loopback
    // address is accepted too. Names that merely begin with a loopback name are refused, so
    // comparing a prefix would not do. A page opened under a foreign name sends that name as its
    // Host even if it resolves to this machine.
    const std::pair<std::string, int> hosts[] = {
        {"127.0.0.1:" + port, 200},
        {"localhost:" + port, 200},
        {"LocalHost", 200},
        {"[::1]:" + port, 200},
        {"127.0.0.2", 200},
        {"attacker.example", 403},
        {"attacker.example:" + port, 403},
        {"127.0.0.1.attacker.example", 403},
        {"localhost.attacker.example", 403},
        {"[::2]:" + port, 403},
        {"10.0.0.1:" + port, 403},
        {"127.0.0.1:" + port + "@attacker.example", 403},
    };
    for (const char* path : {"/_control/outbox", "/_control/faults"}) {
        for (const auto& host : hosts) {
            EXPECT_EQ(host.second, client().send("GET", path, "", host.first).status)
                << path << " " << host.first;
        }
    }
}

TEST_F(HostileRequestTest, BytesThatAreNotUtf8AreNeitherStoredNorSent) {
    RawAnswer search = client().get(
        "/api/v1/search/multi?devicecode=x&userid=u&csid=1&platformtype=ap"
        "&start=0&limitcount=4&keyword=%ff%fe");
    EXPECT_EQ(200, search.status);
    EXPECT_TRUE(engine::isWellFormedUtf8(search.body));
    // Each of the two broken bytes becomes one replacement character, U+FFFD, which is EF BF BD in
    // UTF-8.
    EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD", parsed(search)["response"]["keyword"].asString());

    const std::string defaultId = playlists(m_memberCuid)[0]["PlayListId"].asString();
    struct StoreCase {
        const char* name;
        std::string act;
        std::string rest;
        const char* member;
        const char* failure;
    };
    // Besides a lone FF byte, these are the first two bytes of a three-byte character and C0 AF,
    // an overlong spelling of "/" that UTF-8 forbids. `member` names the field of the answer that
    // carries the outcome, and `failure` is its whole text.
    const StoreCase cases[] = {
        {"name", "newMultiPlayList", "&listname=bad%ffname&listdesp=", "newMultiPlayList", "FAILURE"},
        {"cut character", "newMultiPlayList", "&listname=%e6%88&listdesp=", "newMultiPlayList", "FAILURE"},
        {"description", "newMultiPlayList", "&listname=ok&listdesp=%c0%af", "newMultiPlayList", "FAILURE"},
        {"new name", "modifyMultiPlayList", "&playlistid=" + defaultId + "&listname=bad%ffname&listdesp=",
         "modifyMultiPlayList", "FAILURE: the playlist cannot be renamed"},
    };
    for (const StoreCase& c : cases) {
        RawAnswer answer = client().get(playlistCall(c.act, m_memberCuid, c.rest));
        EXPECT_EQ(c.failure, parsed(answer)[c.member].asString()) << c.name;
        EXPECT_TRUE(engine::isWellFormedUtf8(answer.body)) << c.name;
    }
    // Only the default playlist is there, so none of the refused creations left a row behind.
    EXPECT_EQ(1u, playlists(m_memberCuid).size());

    // A value stored before such values were refused still leaves the answers readable.
    m_service->data()
        .database()
        .prepare("UPDATE playlists SET description = 'old\xff' WHERE id = ?1")
        .bind(1, static_cast<int64_t>(std::stoll(defaultId)))
        .run();
    // The row still holds the broken byte, written straight into the database past the store's
    // checks; the replacement happens as the answer is made.
    RawAnswer lists = client().get(playlistCall("MultiPlayList", m_memberCuid, ""));
    EXPECT_TRUE(engine::isWellFormedUtf8(lists.body));
    EXPECT_EQ("old\xEF\xBF\xBD", parsed(lists)["getMyMultiPlayList"][0]["ListDesp"].asString());
}

TEST_F(HostileRequestTest, AStartPastTheLastResultAnswersAnEmptyPageHoweverLargeItIs) {
    // Picks the most frequent first character among the singer names as the keyword, so that the
    // search finds more than one page whatever the test data holds.
    SqliteStatement common = m_service->data().database().prepare(
        "SELECT substr(name, 1, 1) FROM singers GROUP BY 1 ORDER BY COUNT(*) DESC LIMIT 1");
    ASSERT_TRUE(common.step());
    const std::string search =
        "/api/v1/search/multi?devicecode=x&userid=u&csid=1&platformtype=ap&limitcount=5"
        "&keyword=" +
        urlEncoded(common.text(0)) + "&start=";
    // Positions count from 1, so this is the first page. It must be full with more results behind
    // it, or the empty pages below would prove nothing.
    Json::Value first = parsed(client().get(search + "1"))["response"];
    ASSERT_GT(first["songnumfound"].asInt(), 5);
    ASSERT_EQ(5u, first["songlist"].size());
    // Several values would wrap to a valid position if narrowed: 4294967297 is 2^32 + 1 and
    // 18446744073709551617 is 2^64 + 1, both of which become 1, the first page. 2147483648 is one
    // more than a signed 32-bit number holds, and adding to 9223372036854775807 overflows 64 bits.
    for (const char* start : {"999999", "1000000", "2147483648", "4294967297", "9223372036854775807",
                              "99999999999999999999999", "18446744073709551617"}) {
        Json::Value page = parsed(client().get(search + start))["response"];
        EXPECT_EQ(0u, page["songlist"].size()) << start;
        EXPECT_EQ(0u, page["singerlist"].size()) << start;
        EXPECT_EQ(0u, page["albumlist"].size()) << start;
        EXPECT_EQ(first["songnumfound"], page["songnumfound"]) << start;
        // The position sent back has to lie beyond the results too; a wrapped value would show
        // here as negative or small.
        EXPECT_GT(page["start"].asLargestInt(), first["songnumfound"].asLargestInt()) << start;
    }
    EXPECT_EQ(first["songlist"],
              parsed(client().get(search + "0000000000000000000001"))["response"]["songlist"])
        << "leading zeros are the same position";
}

TEST_F(HostileRequestTest, RequestLimitsCountPerAccountAndPerClientAddress) {
    // Guesses at an account: its phone number shares the allowance of its e-mail address.
    std::string code;
    // Stops at the first "03", the code for a reached limit, so the test does not depend on how
    // many guesses are allowed as long as it is fewer than 25.
    for (int guess = 0; guess < 25 && code != "03"; ++guess) {
        code = resultCode(client().get(emailLogin("demo@cantora.test", "guess" + std::to_string(guess))));
    }
    ASSERT_EQ("03", code);
    // The password is right this time, so only the used-up allowance can refuse it.
    EXPECT_EQ("03", resultCode(client().get(emailLogin("0912345678", "demo1234"))));

    // Bogus activation tokens from one client do not hold up another client's real one.
    ASSERT_EQ("0000000",
              resultCode(client().get("/v1/account/create?&servicecode=cantora&account=real%40cantora.test"
                                      "&password=abcd1234&useragent=" +
                                      urlEncoded(kUserAgent))));
    for (int i = 0; i < 25; ++i) {
        code = resultCode(client(2).get("/v1/account/activate?token=" + std::to_string(1000 + i)));
    }
    EXPECT_EQ("03", code);
    EXPECT_EQ("0000000",
              resultCode(client(3).get("/v1/account/activate?token=" + mailedToken("real@cantora.test"))));

    // Guest sign-ins with ever new devices and huge user agents: limited per address, fields bounded.
    const std::string hugeAgent(4096, 'u');
    int signedIn = 0;
    for (int i = 0; i < 25; ++i) {
        code = resultCode(client(4).get(guestLogin("flood-" + std::to_string(i), hugeAgent)));
        signedIn += code == "0000000" ? 1 : 0;
    }
    // Of 25 sign-ins 20 succeed, which is the limit when the option is left at its default. The
    // test never moves the clock, so the allowance is not renewed in between.
    EXPECT_EQ(20, signedIn);
    EXPECT_EQ("03", code);
    EXPECT_EQ("0000000", resultCode(client(5).get(guestLogin("356938035643800"))));
    // The cast makes length() count bytes; on text it would count characters and could miss a
    // value that is too long.
    EXPECT_LE(countOf("SELECT MAX(length(CAST(user_agent AS BLOB))) FROM devices"),
              static_cast<int64_t>(AccountStore::kMaxUserAgentBytes));
    // A fresh address again, so that the refusal comes from the field and not from the limit: here
    // a device number of 100 digits, then a user agent that is not UTF-8.
    EXPECT_EQ("0001005", resultCode(client(6).get(guestLogin(std::string(100, '7')))));
    EXPECT_EQ("0001005", resultCode(client(6).get("/v1/login/?&servicecode=cantora&imei=1&useragent=%ff")));
    // Neither refused sign-in may have left a device row, be it with the overlong number or with
    // the broken byte.
    EXPECT_EQ(
        0,
        countOf("SELECT COUNT(*) FROM devices WHERE length(imei) > 64 OR user_agent = CAST(X'ff' AS TEXT)"));
}

TEST_F(HostileRequestTest, APasswordResetOrAnActivationEndsTheAccountsSessions) {
    ASSERT_EQ(200, client().get(videoStream(m_memberCuid)).status);
    ASSERT_EQ("0000000", resultCode(client().get(
                             "/v1/account/forgotpassword?&account=demo%40cantora.test&servicecode=cantora")));
    ASSERT_EQ("0000000", resultCode(client().get("/v1/account/resetpassword?token=" +
                                                 mailedToken("demo@cantora.test") + "&password=fresh-one")));
    // The cuid from before the reset is refused for files and, in the next check, for playlist
    // changes.
    EXPECT_EQ(403, client().get(videoStream(m_memberCuid)).status);
    EXPECT_EQ("FAILURE", parsed(client().get(playlistCall("newMultiPlayList", m_memberCuid,
                                                          "&listname=after&listdesp=")))["newMultiPlayList"]
                             .asString());
    EXPECT_EQ(200, client().get(videoStream(m_guestCuid)).status) << "other accounts keep theirs";

    // Somebody registers the address of a social identity, which then signs in into that account.
    ASSERT_EQ("0000000",
              resultCode(client().get("/v1/account/create?&servicecode=cantora&account=fan%40cantora."
                                      "test&password=abcd1234&useragent=" +
                                      urlEncoded(kUserAgent))));
    RawAnswer social = client().get(
        "/v1/login/?&servicecode=cantora&account=&password=&fbuserid=100000000000001"
        "&fbemail=fan%40cantora.test&useragent=" +
        urlEncoded(kUserAgent));
    // The code differs from the usual success, yet the answer carries a cuid that opens the
    // stream, as the next check shows.
    ASSERT_EQ("0070001", resultCode(social));
    ASSERT_EQ(200, client().get(videoStream(cuidOf(social))).status);
    ASSERT_EQ("0000000",
              resultCode(client().get("/v1/account/activate?token=" + mailedToken("fan@cantora.test"))));
    // The session was opened before anyone had proved to own the address, so it must not outlive
    // the activation that proves it.
    EXPECT_EQ(403, client().get(videoStream(cuidOf(social))).status);
}

TEST_F(HostileRequestTest, ASessionEndsAfterThirtyDaysWithoutUse) {
    // In milliseconds, the unit of the clock. The LL suffix makes the products 64 bits wide: 31
    // days are 2,678,400,000, more than a 32-bit int holds.
    const int64_t day = 24 * 3600 * 1000LL;
    for (int use = 0; use < 3; ++use) {
        // Three steps of 29 days make 87 in all, far beyond 30, so the sessions survive only if
        // each use restarts the idle time. The guest's is renewed by the stream and the member's
        // by the playlist request.
        m_clock.now += 29 * day;
        EXPECT_EQ(200, client().get(videoStream(m_guestCuid)).status) << "use " << use;
        EXPECT_EQ(1u, playlists(m_memberCuid).size()) << "a playlist request is a use too; use " << use;
    }
    m_clock.now += 31 * day;
    EXPECT_EQ(403, client().get(videoStream(m_guestCuid)).status);
    EXPECT_EQ(0u, playlists(m_memberCuid).size());

    // The idle limit is a service option.
    TestDataDirectory directory;
    ServiceOptions options;
    options.port = 0;
    options.dataDirectory = directory.path();
    options.sessionIdleDays = 2;
    // Has its own data directory but shares the fixture's clock, so moving m_clock ages its
    // sessions as well.
    CatalogueService shortLived(options, m_clock.clock());
    RawHttpClient other(shortLived.start());
    std::string cuid = cuidOf(other.get(guestLogin("356938035643801")));
    m_clock.now += day;
    EXPECT_EQ(200, other.get(videoStream(cuid)).status);
    // The use one day in restarted the idle time, so the two days count from there; the extra 1000
    // ms carry it past the limit.
    m_clock.now += 2 * day + 1000;
    EXPECT_EQ(403, other.get(videoStream(cuid)).status);
}

TEST_F(HostileRequestTest, OnlyGetChangesAnythingAndHeadAnswersOnlyForFiles) {
    // Taken after the fixture's sign-ins and compared at the end: the HEAD sign-in below must not
    // have opened another session.
    const int64_t sessions = countOf("SELECT COUNT(*) FROM sessions");
    struct MethodCase {
        const char* method;
        std::string target;
        int status;
        const char* allow;
    };
    // The API and control paths allow GET alone, while file paths allow HEAD too. Several targets
    // would change something if run as a GET: open a session, add or delete a playlist, or set a
    // delay.
    const MethodCase cases[] = {
        {"HEAD", guestLogin("356938035643802"), 405, "GET"},
        {"HEAD", playlistCall("newMultiPlayList", m_memberCuid, "&listname=head&listdesp="), 405, "GET"},
        {"HEAD", "/_control/faults?latency=5000", 405, "GET"},
        {"PUT", "/api.do?act=getHotAlbum", 405, "GET"},
        {"DELETE", playlistCall("delMultiPlayList", m_memberCuid, "&playlistid=1"), 405, "GET"},
        {"OPTIONS", "/api.do?act=getHotAlbum", 405, "GET"},
        {"PATCH", "/img/album/A0020001_212x212.png", 405, "GET, HEAD"},
        {"HEAD", "/img/album/A0020001_212x212.png", 200, ""},
        {"HEAD", videoStream(m_guestCuid), 200, ""},
    };
    for (const MethodCase& c : cases) {
        RawAnswer answer = client().send(c.method, c.target);
        EXPECT_EQ(c.status, answer.status) << c.method << " " << c.target;
        EXPECT_EQ(c.allow, answer.header("allow")) << c.method << " " << c.target;
        EXPECT_TRUE(answer.body.empty()) << c.method << " " << c.target;
    }
    // HEAD sends no body but has to announce the length that GET would deliver.
    EXPECT_EQ(client().get(videoStream(m_guestCuid)).body.size(),
              std::stoul(client().send("HEAD", videoStream(m_guestCuid)).header("content-length")));
    EXPECT_EQ(sessions, countOf("SELECT COUNT(*) FROM sessions"));
    EXPECT_EQ(1u, playlists(m_memberCuid).size());
    // Still 0, so the refused HEAD request with latency=5000 set nothing.
    EXPECT_EQ(0, parsed(client().get("/_control/faults"))["latency"].asInt());
}

TEST_F(HostileRequestTest, TheDefaultPlaylistKeepsItsNameAndRenamesKeepNamesDistinct) {
    const std::string defaultId = playlists(m_memberCuid)[0]["PlayListId"].asString();
    for (const char* name : {"first", "second"}) {
        ASSERT_EQ("SUCCESS", parsed(client().get(playlistCall(
                                 "newMultiPlayList", m_memberCuid,
                                 std::string("&listname=") + name + "&listdesp=")))["newMultiPlayList"]
                                 .asString());
    }
    // New playlists follow the default one in order of creation, so index 1 is "first".
    const std::string firstId = playlists(m_memberCuid)[1]["PlayListId"].asString();
    auto rename = [&](const std::string& id, const std::string& name) {
        return parsed(client().get(playlistCall(
            "modifyMultiPlayList", m_memberCuid,
            "&playlistid=" + id + "&listname=" + urlEncoded(name) + "&listdesp=")))["modifyMultiPlayList"]
            .asString();
    };
    const std::string refused = "FAILURE: the playlist cannot be renamed";
    EXPECT_EQ(refused, rename(defaultId, "not the default"));
    EXPECT_EQ(refused, rename(defaultId, PlaylistStore::kDefaultListName));
    // The name is taken by another playlist of the same member. Giving a playlist the name it
    // already has succeeds below, so it is not compared with itself.
    EXPECT_EQ(refused, rename(firstId, "second"));
    EXPECT_EQ(refused, rename(firstId, PlaylistStore::kDefaultListName));
    EXPECT_EQ("SUCCESS: ", rename(firstId, "first"));
    EXPECT_EQ("SUCCESS: ", rename(firstId, "third"));
    std::vector<std::string> names;
    for (const Json::Value& list : playlists(m_memberCuid)) {
        names.push_back(list["ListName"].asString());
    }
    // A renamed playlist keeps its place, and the refused renames changed nothing.
    EXPECT_EQ((std::vector<std::string>{PlaylistStore::kDefaultListName, "third", "second"}), names);
}

TEST_F(HostileRequestTest, AnAccountStepOnALockedDatabaseAnswersInTheAccountAnswersShape) {
    // A second connection to the same database file plays the part of another program that holds
    // it.
    sqlite3* other = nullptr;
    ASSERT_EQ(SQLITE_OK,
              sqlite3_open((m_directory.path() + "/" + ServiceData::kDatabaseFile).c_str(), &other));
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything, so the sign-in below
    // cannot store its session.
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    RawAnswer answer = client().get(guestLogin("356938035643803"));
    // The lock has to be given up before the last request of the test, which expects the same
    // sign-in to succeed.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(500, answer.status);
    Json::Value body = parsed(answer);
    // Even with status 500 the body has the fields of any other account answer, so a client can
    // read the result code as usual.
    expectShape(body["response"]["status"], kAccountStatusShape, "locked");
    EXPECT_EQ("0001006", body["response"]["status"]["resultcode"].asString());
    EXPECT_EQ("0000000", resultCode(client().get(guestLogin("356938035643803"))))
        << "and works once it is free";
}

}  // namespace
}  // namespace service
