/*
 * Exercises the account calls in-process: a query string is parsed, handed to AccountApi, and the
 * JSON body is judged by its result code. Each fixture test gets its own data directory, and one
 * hand-moved clock drives both the stored data and the rate limiter, so link expiry and request
 * windows are reached without waiting. Mailed tokens are read back from the outbox of the account
 * store. The last two tests leave the API aside and work on the session store directly, including
 * a second connection that writes in the middle of a look-up.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>

#include "AnswerShape.h"
#include "ServiceTestData.h"
#include "accounts/RateLimiter.h"
#include "http/AccountApi.h"

namespace service {
namespace {

using testing::ManualClock;
using testing::TestDataDirectory;

// Creating an account from a user agent that no device has signed in with is refused, so sign-ins
// and creations share this value. Its spaces, slash and semicolon are why it is sent encoded.
const char* const kKnownUserAgent = "Mozilla/5.0 (Linux; Android 4.4) Cantora";

class AccountApiTest : public ::testing::Test {
public:  // the case tables below call the helpers through a reference to the fixture
    // The guest sign-in makes kKnownUserAgent known to the service, which create() depends on. A
    // failed assertion here keeps the test body from running, so a broken sign-in is reported once
    // and not as many odd result codes.
    void SetUp() override {
        // The device of the tests signs in as a guest first, as the client does at every start.
        ASSERT_EQ("0000000", code(login("imei=356938035643809&useragent=" + encoded(kKnownUserAgent))));
    }

    // Values go out percent-encoded as the client's URL encoder does.
    static std::string encoded(const std::string& text) { return testing::urlEncoded(text); }

    // The query starts with "?&", so the parser has to cope with a leading question mark and an
    // empty first pair. The caller encodes the values, and only the body is returned, so the HTTP
    // status is not looked at here.
    Json::Value login(const std::string& query) {
        return m_api.login(QueryParams::parse("?&servicecode=cantora&" + query), kClient).body;
    }
    // The social fields are sent but left empty, so the service has to treat an empty field like
    // an absent one when it decides which kind of sign-in this is.
    Json::Value emailLogin(const std::string& account, const std::string& password) {
        return login("account=" + encoded(account) + "&password=" + encoded(password) +
                     "&fbuserid=&fbemail=&useragent=" + encoded(kKnownUserAgent));
    }
    // The mirror image of emailLogin(): account and password are empty. The id goes in unencoded
    // because the tests use digits only.
    Json::Value socialLogin(const std::string& id, const std::string& email) {
        return login("account=&password=&fbuserid=" + id + "&fbemail=" + encoded(email) +
                     "&useragent=" + encoded(kKnownUserAgent));
    }
    // The second argument of the API call is the service's base address, not the client's as in
    // login(), because creating an account mails a link that must lead back here. tokenMailedTo()
    // checks that the address is in the mail.
    Json::Value create(const std::string& account, const std::string& password,
                       const std::string& userAgent = kKnownUserAgent) {
        return m_api
            .create(QueryParams::parse("?&servicecode=cantora&account=" + encoded(account) +
                                       "&password=" + encoded(password) + "&useragent=" + encoded(userAgent)),
                    kBase)
            .body;
    }
    // Takes the base address for the same reason as create(): the answer is only a code, while the
    // token travels in the mailed link.
    Json::Value forgot(const std::string& account) {
        return m_api
            .forgotPassword(QueryParams::parse("?&account=" + encoded(account) + "&servicecode=cantora"),
                            kBase)
            .body;
    }
    // Asks for the activation mail again. The new mail carries another token, which
    // tokenMailedTo() then finds as the last one.
    Json::Value lost(const std::string& account) {
        return m_api
            .lostActivateMail(QueryParams::parse("?&servicecode=cantora&account=" + encoded(account)), kBase)
            .body;
    }
    // A missing member reads as null and its text as an empty string, so an answer without a code
    // fails the comparison with an expected code instead of throwing.
    static std::string code(const Json::Value& answer) {
        return answer["response"]["status"]["resultcode"].asString();
    }
    // The token in the link of the last mail to `recipient`.
    std::string tokenMailedTo(const std::string& recipient) {
        // Stays empty when no mail to the recipient holds a token; callers that go on to use the
        // token assert that it is not empty.
        std::string token;
        for (const OutboxMail& mail : m_data.accounts().outbox()) {
            std::smatch found;
            // Mails without a token are passed over. The capture ends at the first character that
            // is not a lower-case hex digit, so text after the link does not get into the token.
            if (mail.recipient == recipient &&
                std::regex_search(mail.body, found, std::regex("token=([0-9a-f]+)"))) {
                EXPECT_NE(std::string::npos, mail.body.find(kBase)) << "the link leads to this service";
                // Later matches overwrite earlier ones, which is how the last mail wins. The
                // capture points into the body of this mail, so it is copied into a string of its
                // own here.
                token = found[1];
            }
        }
        return token;
    }

    static constexpr const char* kBase = "http://127.0.0.1:18480";
    static constexpr const char* kClient = "127.0.0.1";  // the address requests come from
    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The data needs the directory and the clock, and the API holds on to the accounts
    // and the limiter, so moving one above what it uses would hand out an object that does not
    // exist yet.
    TestDataDirectory m_directory;
    ManualClock m_clock;
    ServiceData m_data{m_directory.path(), 1, m_clock.clock()};
    // Five requests per subject within 60000 ms. A test that sends more for one account step has
    // to move m_clock, or it is answered "03".
    RateLimiter m_limiter{5, 60000, m_clock.clock()};
    AccountApi m_api{m_data.accounts(), m_limiter};
};

// Walks through the result codes with one input for each situation. The cases share one fixture
// and run in table order, so an account created or merged by one case is there for the later ones.
TEST_F(AccountApiTest, EveryResultCodeHasAnInputThatReachesIt) {
    struct CodeCase {
        const char* name;
        std::function<Json::Value(AccountApiTest&)> send;
        const char* expected;
    };
    const CodeCase cases[] = {
        {"guest", [](AccountApiTest& t) { return t.login("imei=1234567890&useragent=UA"); }, "0000000"},
        {"e-mail", [](AccountApiTest& t) { return t.emailLogin("demo@cantora.test", "demo1234"); },
         "0000000"},
        {"e-mail in capitals",
         [](AccountApiTest& t) { return t.emailLogin("Demo@Cantora.TEST", "demo1234"); }, "0000000"},
        {"phone number", [](AccountApiTest& t) { return t.emailLogin("0912345678", "demo1234"); }, "0000000"},
        {"social", [](AccountApiTest& t) { return t.socialLogin("100000000000001", "fan@cantora.test"); },
         "0000000"},
        {"social merging an e-mail account",
         [](AccountApiTest& t) { return t.socialLogin("100000000000002", "merge@cantora.test"); }, "0070001"},
        {"foreign service code",
         [](AccountApiTest& t) {
             // Calls the API directly because login() puts servicecode=cantora into its query.
             return t.m_api.login(QueryParams::parse("?&servicecode=other&imei=1&useragent=UA"), kClient)
                 .body;
         },
         "0001006"},
        {"half a credential",
         [](AccountApiTest& t) {
             // The account is given and the password is empty, which counts as a missing parameter
             // (0001004) and not as a wrong password (0071002).
             return t.login("account=demo%40cantora.test&password=&fbuserid=&fbemail=");
         },
         "0001004"},
        {"guest without device", [](AccountApiTest& t) { return t.login("imei=&useragent=UA"); }, "0001004"},
        {"unknown account", [](AccountApiTest& t) { return t.emailLogin("nobody@cantora.test", "demo1234"); },
         "0071001"},
        {"unknown social identity",
         [](AccountApiTest& t) { return t.socialLogin("999", "fan@cantora.test"); }, "0071001"},
        {"wrong password", [](AccountApiTest& t) { return t.emailLogin("demo@cantora.test", "demo12345"); },
         "0071002"},
        {"social identity with another e-mail",
         [](AccountApiTest& t) { return t.socialLogin("100000000000001", "demo@cantora.test"); }, "0071002"},
        {"not activated",
         [](AccountApiTest& t) { return t.emailLogin("pending@cantora.test", "pending123"); }, "0071003"},
        {"blacklisted", [](AccountApiTest& t) { return t.emailLogin("blocked@cantora.test", "blocked123"); },
         "0071004"},
        {"blacklisted through its social identity",
         [](AccountApiTest& t) { return t.socialLogin("100000000000003", "blocked@cantora.test"); },
         "0071004"},

        {"create", [](AccountApiTest& t) { return t.create("new@cantora.test", "abcd"); }, "0000000"},
        {"create without password", [](AccountApiTest& t) { return t.create("new2@cantora.test", ""); },
         "0001004"},
        {"create with a short password",
         [](AccountApiTest& t) { return t.create("new3@cantora.test", "abc"); }, "0001005"},
        {"create from an unknown device",
         [](AccountApiTest& t) { return t.create("new4@cantora.test", "abcd", "never seen"); }, "0001005"},
        {"create with a bad address", [](AccountApiTest& t) { return t.create("not-an-address", "abcd"); },
         "0051001"},
        {"create with a phone number that has an account",
         [](AccountApiTest& t) { return t.create("0912345678", "abcd"); }, "0051002"},
        {"create twice", [](AccountApiTest& t) { return t.create("demo@cantora.test", "abcd"); }, "0051003"},

        {"forgotten password", [](AccountApiTest& t) { return t.forgot("demo@cantora.test"); }, "0000000"},
        {"forgotten password without account", [](AccountApiTest& t) { return t.forgot(""); }, "0001004"},
        {"forgotten password of nobody", [](AccountApiTest& t) { return t.forgot("nobody@cantora.test"); },
         "0061001"},
        {"activation mail", [](AccountApiTest& t) { return t.lost("pending@cantora.test"); }, "0000000"},
        {"activation mail without account", [](AccountApiTest& t) { return t.lost(""); }, "0001004"},
        {"activation mail of nobody", [](AccountApiTest& t) { return t.lost("nobody@cantora.test"); },
         "0081001"},
        {"activation mail of an active account",
         [](AccountApiTest& t) { return t.lost("demo@cantora.test"); }, "0081001"},
    };
    for (const CodeCase& c : cases) {
        Json::Value answer = c.send(*this);
        EXPECT_EQ(c.expected, code(answer)) << c.name;
        EXPECT_TRUE(answer["response"]["status"]["message"].isString()) << c.name;
    }
    // A short password and an unknown device share the code 0001005, so only the message tells
    // them apart. The text is compared as a whole, without a closing parenthesis.
    EXPECT_EQ("Invalid Parameter(auth.error.notfound.imei",
              create("new5@cantora.test", "abcd", "never seen")["response"]["status"]["message"].asString());
    // Same code as above, but caused by the three-character password, so it must not carry the
    // message about the device.
    EXPECT_NE("Invalid Parameter(auth.error.notfound.imei",
              create("new6@cantora.test", "abc")["response"]["status"]["message"].asString());
}

// Checks the JSON types as well as the values: ids of device and service are integers, while cuid
// and account type are text. The account type "00" must keep its leading zero, which a number
// would lose.
TEST_F(AccountApiTest, ASignInAnswersTheIdentityWithTheTypesTheClientReads) {
    struct SignInCase {
        const char* name;
        std::function<Json::Value(AccountApiTest&)> send;
        const char* accountType;
        const char* email;
    };
    const SignInCase cases[] = {
        {"guest", [](AccountApiTest& t) { return t.login("imei=42&useragent=UA"); }, "00", ""},
        {"e-mail", [](AccountApiTest& t) { return t.emailLogin("listener@cantora.test", "music2013"); }, "01",
         "listener@cantora.test"},
        {"social", [](AccountApiTest& t) { return t.socialLogin("100000000000001", "fan@cantora.test"); },
         "02", "fan@cantora.test"},
    };
    // Collects the ids across the cases; insert() reports false in second when an id was handed
    // out before.
    std::set<std::string> cuids;
    for (const SignInCase& c : cases) {
        const Json::Value response = c.send(*this)["response"];
        EXPECT_EQ("Success", response["status"]["message"].asString()) << c.name;
        EXPECT_TRUE(response["device"]["deviceid"].isInt()) << c.name;
        EXPECT_TRUE(response["device"]["devicecode"].isString()) << c.name;
        EXPECT_TRUE(response["service"]["csid"].isInt()) << c.name;
        // Fatal, unlike the checks around it, because the lines below use the cuid as a string and
        // as a session key.
        ASSERT_TRUE(response["user"]["cuid"].isString()) << c.name;
        EXPECT_EQ(32u, response["user"]["cuid"].asString().size()) << c.name;
        EXPECT_EQ(c.accountType, response["user"]["accounttype"].asString()) << c.name;
        EXPECT_EQ(c.email, response["user"]["email"].asString()) << c.name;
        EXPECT_TRUE(cuids.insert(response["user"]["cuid"].asString()).second)
            << "every session has its own cuid";
        // The id in the answer must also be found in the store, so a well-formed id that was not
        // saved would fail here.
        EXPECT_TRUE(m_data.accounts().session(response["user"]["cuid"].asString())) << c.name;
    }
    // Has the right length and alphabet but was not issued by a sign-in, so form alone must not be
    // enough.
    EXPECT_FALSE(m_data.accounts().session("0123456789abcdef0123456789abcdef"));
    // The device is recognised by its imei: two more sign-ins with imei 42 get equal device ids
    // although each opens a session of its own.
    EXPECT_EQ(login("imei=42&useragent=UA")["response"]["device"]["deviceid"],
              login("imei=42&useragent=UA")["response"]["device"]["deviceid"])
        << "a device keeps its id";
}

// The first social sign-in with the e-mail of an existing account answers 0070001, the same
// request afterwards answers 0000000. Both answers carry a usable session.
TEST_F(AccountApiTest, TheMergeIsAnsweredOnceAndJoinsTheSocialIdentityToTheEmailAccount) {
    Json::Value merged = socialLogin("100000000000002", "merge@cantora.test");
    ASSERT_EQ("0070001", code(merged));
    Json::Value again = socialLogin("100000000000002", "merge@cantora.test");
    EXPECT_EQ("0000000", code(again));
    Json::Value email = emailLogin("merge@cantora.test", "merge1234");
    // Compares accounts through the stored session and not through the cuid, which differs from
    // sign-in to sign-in. The result of the look-up is dereferenced, so the answer passed in has
    // to come from a sign-in that opened a session.
    auto userOf = [this](const Json::Value& answer) {
        return m_data.accounts().session(answer["response"]["user"]["cuid"].asString())->userId;
    };
    // Must come first: two sessions without a user would compare equal as well and make the checks
    // below pass for nothing.
    ASSERT_TRUE(userOf(email));
    EXPECT_EQ(userOf(email), userOf(merged));
    EXPECT_EQ(userOf(email), userOf(again));
    // The counter-check: another social identity must not end up with the same user.
    EXPECT_NE(userOf(email), userOf(socialLogin("100000000000001", "fan@cantora.test")));
}

TEST_F(AccountApiTest, PasswordsAreKeptOnlyAsSaltedHashes) {
    ASSERT_EQ("0000000", code(create("salt1@cantora.test", "Same-Secret-42")));
    ASSERT_EQ("0000000", code(create("salt2@cantora.test", "Same-Secret-42")));
    // In LIKE the underscore stands for exactly one character, so the pattern picks salt1 and
    // salt2 and leaves out the other accounts.
    SqliteStatement hashes = m_data.database().prepare(
        "SELECT password_hash FROM email_accounts WHERE email LIKE 'salt_@cantora.test'");
    std::vector<std::string> stored;
    while (hashes.step()) {
        stored.push_back(hashes.text(0));
        // rfind() with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(0u, stored.back().rfind("$argon2id$", 0)) << stored.back();
    }
    // Fatal because the next line indexes both entries.
    ASSERT_EQ(2u, stored.size());
    EXPECT_NE(stored[0], stored[1]) << "the same password gets a different salt";
    // Moves the content of the write-ahead log into the main database file. Without it the rows
    // just written might be only in the log, and the search below would look through a file that
    // does not hold them yet.
    m_data.database().execute("PRAGMA wal_checkpoint(TRUNCATE)");
    std::ifstream file(m_directory.path() + "/" + ServiceData::kDatabaseFile, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named bytes.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string::npos, bytes.find("Same-Secret-42"));
    EXPECT_EQ(std::string::npos, bytes.find("demo1234"));
}

// The password contains & and #, which would cut the query short if they went out unencoded, so
// creation and sign-in also prove the encoding on the way.
TEST_F(AccountApiTest, ANewAccountSignsInOnlyAfterItsActivationLink) {
    ASSERT_EQ("0000000", code(create("fresh@cantora.test", "pa&ss#1")));
    EXPECT_EQ("0071003", code(emailLogin("fresh@cantora.test", "pa&ss#1")));
    std::string first = tokenMailedTo("fresh@cantora.test");
    ASSERT_EQ("0000000", code(lost("fresh@cantora.test")));
    std::string second = tokenMailedTo("fresh@cantora.test");
    ASSERT_FALSE(second.empty());
    // Asking for the mail again issues a new token instead of repeating the old one.
    EXPECT_NE(first, second);

    // An unknown token and, two lines further down, a used one get the same code, so the answer
    // does not tell which of the two it was.
    EXPECT_EQ("0081001", code(m_api.activate(QueryParams::parse("token=0000"), kClient).body));
    EXPECT_EQ("0000000", code(m_api.activate(QueryParams::parse("token=" + second), kClient).body));
    EXPECT_EQ("0081001", code(m_api.activate(QueryParams::parse("token=" + second), kClient).body))
        << "a link works once";
    EXPECT_EQ("0000000", code(emailLogin("fresh@cantora.test", "pa&ss#1")));
}

TEST_F(AccountApiTest, AForgottenPasswordIsReplacedThroughTheMailedLinkWhileItIsFresh) {
    ASSERT_EQ("0000000", code(forgot("listener@cantora.test")));
    std::string token = tokenMailedTo("listener@cantora.test");
    ASSERT_FALSE(token.empty());
    for (const OutboxMail& mail : m_data.accounts().outbox()) {
        EXPECT_EQ(std::string::npos, mail.body.find("music2013")) << "the password is never mailed";
    }
    // Token and password go into the query unencoded, so use only passwords without reserved
    // characters here.
    auto reset = [this](const std::string& t, const std::string& password) {
        return code(
            m_api.resetPassword(QueryParams::parse("token=" + t + "&password=" + password), kClient).body);
    };
    // The order is the point: the refused two-character password must leave the token valid,
    // because the next line uses the same token successfully.
    EXPECT_EQ("0001005", reset(token, "ab")) << "a too short password keeps the link usable";
    EXPECT_EQ("0000000", reset(token, "new-music"));
    // Both directions are checked: the old password has stopped working and the new one works.
    EXPECT_EQ("0071002", code(emailLogin("listener@cantora.test", "music2013")));
    EXPECT_EQ("0000000", code(emailLogin("listener@cantora.test", "new-music")));

    // The first token has been used up by the reset, so expiry needs a fresh one.
    ASSERT_EQ("0000000", code(forgot("listener@cantora.test")));
    std::string late = tokenMailedTo("listener@cantora.test");
    // Two hours in milliseconds, 7200000, which is well past the one-hour life of the link.
    m_clock.now += 2 * 3600 * 1000;
    EXPECT_EQ("0061001", reset(late, "later-music")) << "the link expires after an hour";
}

TEST_F(AccountApiTest, TooManyRequestsForOneSubjectAnswer03UntilTheWindowHasPassed) {
    // The five wrong guesses still get the ordinary answer 0071002 and use up the allowance of
    // five; the sixth attempt is the first to be answered "03".
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ("0071002", code(emailLogin("demo@cantora.test", "guess" + std::to_string(i)))) << i;
    }
    EXPECT_EQ("03", code(emailLogin("demo@cantora.test", "demo1234"))) << "even the right password waits";
    EXPECT_EQ("03", code(emailLogin("DEMO@cantora.test", "demo1234")))
        << "capitals do not make another subject";
    EXPECT_EQ("0000000", code(emailLogin("listener@cantora.test", "music2013"))) << "other accounts go on";
    EXPECT_EQ("0000000", code(forgot("demo@cantora.test"))) << "each account step has its own allowance";
    // Exactly one window length, 60000 ms, has to be enough for the attempts to be forgotten.
    m_clock.now += 60 * 1000;
    EXPECT_EQ("0000000", code(emailLogin("demo@cantora.test", "demo1234")));
}

TEST(AccountStoreTest, SessionsOfADataDirectoryFromBeforeIdleLimitsStayAndThenAge) {
    TestDataDirectory directory;
    ManualClock clock;
    std::string cuid;
    {
        // The inner scope closes this connection before the directory is opened again below, so
        // the second opening meets the data as a restarted service would.
        ServiceData data(directory.path(), 1, clock.clock());
        cuid = data.accounts().signInAsGuest("356938035643809", kKnownUserAgent).session->cuid;
        // Takes the table back to a form without the last_used column. The index goes first
        // because SQLite refuses to drop a column that an index uses.
        data.database().execute("DROP INDEX sessions_by_user; ALTER TABLE sessions DROP COLUMN last_used");
    }
    ServiceData reopened(directory.path(), 1, clock.clock());
    // A session stored without a time of last use must survive the opening, and must not count as
    // idle since the beginning of time.
    EXPECT_TRUE(reopened.accounts().session(cuid));
    // The limit is in seconds and the clock in milliseconds; one second over the limit is enough
    // to expire the session.
    clock.now += (AccountStore::kDefaultSessionIdleSeconds + 1) * 1000;
    EXPECT_FALSE(reopened.accounts().session(cuid));
}

// session() looks the session up, reads the clock, then writes when the session is due to be marked
// as used or has expired. This clock has another connection sign in when it is read, so that the
// data has moved on between that look-up and that write, as it does under requests served side by
// side.
TEST(AccountStoreTest, ASessionIsMarkedUsedOrEndedAfterAnotherConnectionWroteSinceItsLookUp) {
    TestDataDirectory directory;
    ManualClock time;
    // Declared before the clock that captures it and filled only after data exists. The flag below
    // keeps the clock from touching it while it is still null.
    std::unique_ptr<ServiceData> other;
    bool otherWritesNow = false;
    Clock clock = [&] {
        if (otherWritesNow) {
            // Lowered before the sign-in, so that a clock reading made during that sign-in does
            // not start another one.
            otherWritesNow = false;
            other->accounts().signInAsGuest("356938035643808", kKnownUserAgent);
        }
        return time.now.load();
    };
    ServiceData data(directory.path(), 1, clock);
    other = data.openAnother();
    // Counts the row with plain SQL, because asking session() would itself mark the session as
    // used or delete it.
    auto stored = [&](const std::string& cuid) {
        SqliteStatement count = data.database().prepare("SELECT COUNT(*) FROM sessions WHERE cuid = ?1");
        count.bind(1, cuid).step();
        return count.integer(0) == 1;
    };
    const int64_t kHour = 3600;
    const int64_t kLimit = AccountStore::kDefaultSessionIdleSeconds;
    // One value on each side of the limit: two hours takes the path that marks the session as
    // used, one second over the limit takes the path that deletes it.
    for (int64_t idle : {2 * kHour, kLimit + 1}) {
        const bool fresh = idle <= kLimit;
        std::string cuid = data.accounts().signInAsGuest("356938035643809", kKnownUserAgent).session->cuid;
        time.now += idle * 1000;
        // Raised only now, after the sign-in above has read the clock, so that the foreign write
        // falls into the session() call on the next line.
        otherWritesNow = true;
        EXPECT_EQ(fresh, data.accounts().session(cuid).has_value()) << "idle " << idle;
        // Proves that session() did read the clock and the other connection wrote in between;
        // otherwise the case would pass without testing the overlap.
        EXPECT_FALSE(otherWritesNow) << "idle " << idle;
        EXPECT_EQ(fresh, stored(cuid)) << "an expired session is deleted; idle " << idle;
        // The use was written: the idle time counts from it, not from the sign-in.
        time.now += (kLimit - kHour) * 1000;
        // For the two-hour case the sign-in now lies the limit plus one hour back, but the last
        // use only the limit minus one hour. The session is therefore alive only if the use was
        // recorded.
        EXPECT_EQ(fresh, data.accounts().session(cuid).has_value()) << "idle " << idle;
    }
}

}  // namespace
}  // namespace service
