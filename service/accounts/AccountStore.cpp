/*
 * Answers the account requests from SQLite tables of users, their identities, devices, sessions,
 * tokens and outgoing mail. A sign-in finds or adds a device and opens a session, whose random
 * cuid session() later looks up. Creating an account, resending an activation and asking for a
 * reset each store a token and a mail with its link; activate() and resetPassword() redeem that
 * token and end the user's sessions. Helpers that write do not commit: the public method around
 * them holds the transaction, so related rows appear together. The request methods hash passwords
 * outside it, because hashing is slow.
 */
#include "accounts/AccountStore.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

#include "db/SqliteDatabase.h"
#include "db/SqliteTransaction.h"
#include "engine/base/Utf8.h"

namespace service {

namespace {

// Token lifetimes are in milliseconds, the unit of m_clock(): 86,400,000 for a day and 3,600,000
// for an hour. Sessions and mails store seconds instead, as m_clock() / 1000, so the two kinds of
// time must not be mixed.
constexpr int64_t kActivationLifetime = 24 * 3600 * 1000LL;
constexpr int64_t kResetLifetime = 3600 * 1000LL;

const char* const kSuccess = "0000000";

AccountOutcome outcome(const char* code, const char* message) {
    return AccountOutcome{code, message, {}};
}

// Shared answer of the sign-ins for a user agent or IMEI that cannot be stored.
const AccountOutcome kInvalidDevice{"0001005", "Invalid Parameter", {}};

// The user agent as a device keeps it; none when it is not text.
std::optional<std::string> storedUserAgent(const std::string& userAgent) {
    if (!engine::isWellFormedUtf8(userAgent)) {
        return std::nullopt;
    }
    if (userAgent.size() <= AccountStore::kMaxUserAgentBytes) {
        return userAgent;
    }
    // The cut is moved to the start of a character, so that no multi-byte character is split.
    // Sign-in and createAccount() both pass agents through this function, so a long one still
    // matches its stored, shortened form.
    return userAgent.substr(0, engine::utf8CharacterStart(userAgent, AccountStore::kMaxUserAgentBytes));
}

// One bound name matches either an e-mail address or a phone number. When no phone number matches,
// the subquery is NULL, the comparison with it is not true, and only the e-mail decides. Callers
// read the columns by position, so their order matters.
const char* const kAccountOfName =
    "SELECT e.email, e.user_id, e.password_hash, e.active, u.blacklisted FROM email_accounts e "
    "JOIN users u ON u.id = e.user_id WHERE e.email = ?1 OR e.user_id = "
    "(SELECT user_id FROM phone_numbers WHERE number = ?1)";

// Addresses are stored in lower case and compared exactly, so input must pass through here before
// a lookup. The lambda takes unsigned char because tolower() is undefined for negative values.
std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Each byte gives two digits, so 8 bytes make 16 characters and 16 bytes make 32. sodium_bin2hex
// also writes a closing NUL, which is why the buffer is one longer and loses its last character
// afterwards.
std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
    hex.pop_back();
    return hex;
}

// The result is a text that carries its own salt and cost settings, so one column is enough to
// verify against later. Hashing the same password twice gives different texts.
std::string hashPassword(const std::string& password) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return hash;
}

// Stored hashes cannot be compared as strings, because each has its own salt; the library hashes
// the password again with the salt and settings found in the stored text.
bool passwordMatches(const std::string& hash, const std::string& password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// A sign-in for an unknown account checks the password against this hash of a random secret, so that
// it takes as long as one for a known account and the answer time does not tell which accounts exist.
const std::string& unknownAccountHash() {
    // Initialised once per process, also when several threads get here together; later stores
    // reuse it.
    static const std::string hash = hashPassword(randomHex(16));
    return hash;
}

}  // namespace

// libsodium must be ready before the first random bytes or hash are asked for. sodium_init()
// returns 1 when it was already initialised, so only a negative result is a failure and a process
// can build several stores.
AccountStore::AccountStore(SqliteDatabase& db, Clock clock) : m_db(db), m_clock(std::move(clock)) {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium cannot be initialised");
    }
    unknownAccountHash();  // made now, so that no sign-in waits for it
}

void AccountStore::createSchema(SqliteDatabase& db) {
    db.execute(R"sql(
        CREATE TABLE IF NOT EXISTS users (id INTEGER PRIMARY KEY, blacklisted INTEGER NOT NULL DEFAULT 0);
        CREATE TABLE IF NOT EXISTS email_accounts (
            email TEXT PRIMARY KEY, user_id INTEGER NOT NULL UNIQUE REFERENCES users(id),
            password_hash TEXT NOT NULL, active INTEGER NOT NULL);
        CREATE TABLE IF NOT EXISTS phone_numbers (
            number TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id));
        CREATE TABLE IF NOT EXISTS social_identities (
            social_user_id TEXT PRIMARY KEY, email TEXT NOT NULL, user_id INTEGER REFERENCES users(id));
        CREATE TABLE IF NOT EXISTS devices (
            id INTEGER PRIMARY KEY, imei TEXT, user_agent TEXT NOT NULL, code TEXT NOT NULL UNIQUE);
        CREATE INDEX IF NOT EXISTS devices_by_imei ON devices (imei);
        CREATE INDEX IF NOT EXISTS devices_by_user_agent ON devices (user_agent);
        CREATE TABLE IF NOT EXISTS sessions (
            cuid TEXT PRIMARY KEY, user_id INTEGER REFERENCES users(id),
            device_id INTEGER NOT NULL REFERENCES devices(id), account_type TEXT NOT NULL, created INTEGER NOT NULL,
            last_used INTEGER NOT NULL DEFAULT 0);
        CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions (user_id);
        CREATE TABLE IF NOT EXISTS tokens (
            token TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), purpose TEXT NOT NULL,
            expires INTEGER NOT NULL);
        CREATE TABLE IF NOT EXISTS outbox (
            id INTEGER PRIMARY KEY, recipient TEXT NOT NULL, subject TEXT NOT NULL, body TEXT NOT NULL,
            created INTEGER NOT NULL);
    )sql");
}

// Can run at every start: when the column is there, it returns without writing. COUNT(*) yields a
// row even when nothing matches, so the result of step() needs no test.
void AccountStore::upgradeSchema(SqliteDatabase& db) {
    SqliteTransaction transaction(db);
    SqliteStatement column =
        db.prepare("SELECT COUNT(*) FROM pragma_table_info('sessions') WHERE name = 'last_used'");
    column.step();
    if (column.integer(0) != 0) {
        return;
    }
    // The new column starts as 0, which session() would take for a last use in 1970 and so end
    // every old session. Copying the creation time gives these sessions a real starting point.
    db.execute(
        "ALTER TABLE sessions ADD COLUMN last_used INTEGER NOT NULL DEFAULT 0;"
        "UPDATE sessions SET last_used = created;"
        "CREATE INDEX IF NOT EXISTS sessions_by_user ON sessions (user_id);");
    transaction.commit();
}

// Counted in seconds, so 30 days are 2,592,000. It also applies to sessions already open, because
// they store their last use and not an end time. The limit belongs to this object, not to the
// database.
void AccountStore::setSessionIdleLimit(int64_t seconds) {
    m_sessionIdleSeconds = seconds;
}

// Meant for an empty database: the addresses are primary keys, so a second run would fail. The
// rows cover different sign-in answers: active, not activated and blacklisted accounts, an
// identity that joins an existing e-mail account, and one that gets a new user.
void AccountStore::addSampleAccounts() {
    int64_t demo = addEmailAccount("demo@cantora.test", hashPassword("demo1234"), true, false);
    addEmailAccount("listener@cantora.test", hashPassword("music2013"), true, false);
    addEmailAccount("pending@cantora.test", hashPassword("pending123"), false, false);
    addEmailAccount("blocked@cantora.test", hashPassword("blocked123"), true, true);
    addEmailAccount("merge@cantora.test", hashPassword("merge1234"), true, false);
    m_db.prepare("INSERT INTO phone_numbers (number, user_id) VALUES ('0912345678', ?1)").bind(1, demo).run();
    // The social-network directory: the demo service cannot ask the social network, so only the
    // identities listed here can sign in.
    m_db.prepare(
            "INSERT INTO social_identities (social_user_id, email) VALUES "
            "('100000000000001', 'fan@cantora.test'), ('100000000000002', 'merge@cantora.test'), "
            "('100000000000003', 'blocked@cantora.test')")
        .run();
}

// Takes a hash, not a password, and an address already in lower case. The users row comes first
// because the account refers to its id. These are several writes, so the caller should hold a
// transaction.
int64_t AccountStore::addEmailAccount(const std::string& email, const std::string& passwordHash, bool active,
                                      bool blacklisted) {
    int64_t userId = addUser();
    m_db.prepare("UPDATE users SET blacklisted = ?1 WHERE id = ?2")
        .bind(1, blacklisted ? 1 : 0)
        .bind(2, userId)
        .run();
    m_db.prepare("INSERT INTO email_accounts (email, user_id, password_hash, active) VALUES (?1, ?2, ?3, ?4)")
        .bind(1, email)
        .bind(2, userId)
        .bind(3, passwordHash)
        .bind(4, active ? 1 : 0)
        .run();
    return userId;
}

// The id must be read directly after the insert; another insert on this connection would replace
// it.
int64_t AccountStore::addUser() {
    m_db.prepare("INSERT INTO users (blacklisted) VALUES (0)").run();
    return m_db.lastInsertId();
}

// The account may be an e-mail address or a phone number. The session carries the stored e-mail
// address in both cases.
AccountOutcome AccountStore::signInWithEmail(const std::string& account, const std::string& password,
                                             const std::string& userAgent) {
    std::string name = lowercase(account);
    if (name.empty() || password.empty()) {
        return outcome("0001004", "Missing Parameter");
    }
    std::optional<std::string> agent = storedUserAgent(userAgent);
    if (!agent) {
        return kInvalidDevice;
    }
    struct Account {
        std::string email;
        int64_t userId;
        std::string passwordHash;
        bool active;
        bool blacklisted;
    };
    std::optional<Account> found;
    {
        SqliteStatement select = m_db.prepare(kAccountOfName);
        select.bind(1, name);
        if (select.step()) {
            found = Account{select.text(0), select.integer(1), select.text(2), select.integer(3) != 0,
                            select.integer(4) != 0};
        }
    }
    // The check takes ~100 ms of hashing by design; it runs with no statement or lock held, so that
    // other requests go on meanwhile.
    bool matches = passwordMatches(found ? found->passwordHash : unknownAccountHash(), password);
    if (!found) {
        return outcome("0071001", "Account Not Found");
    }
    if (!matches) {
        return outcome("0071002", "Wrong Account Or Password");
    }
    // Blacklisted and not activated are reported only after the password has matched, so a caller
    // without it does not learn the state of the account.
    if (found->blacklisted) {
        return outcome("0071004", "Account Blacklisted");
    }
    if (!found->active) {
        return outcome("0071003", "Account Not Activated");
    }
    SqliteTransaction transaction(m_db);
    // The account type records how the session began: "01" for an e-mail account, "02" for a
    // social identity and "00" for a guest. A device added here commits together with the session
    // that refers to it.
    SessionGrant grant = openSession(found->userId, deviceForUserAgent(*agent), "01", found->email);
    transaction.commit();
    return AccountOutcome{kSuccess, "Success", grant};
}

AccountOutcome AccountStore::signInWithSocialIdentity(const std::string& socialUserId,
                                                      const std::string& socialEmail,
                                                      const std::string& userAgent) {
    if (socialUserId.empty() || socialEmail.empty()) {
        return outcome("0001004", "Missing Parameter");
    }
    std::optional<std::string> agent = storedUserAgent(userAgent);
    if (!agent) {
        return kInvalidDevice;
    }
    // The transaction starts before the read, because the user id found here decides whether the
    // identity is joined below. The join, a new user, the device and the session are then
    // committed as one.
    SqliteTransaction transaction(m_db);
    SqliteStatement select =
        m_db.prepare("SELECT email, user_id FROM social_identities WHERE social_user_id = ?1");
    select.bind(1, socialUserId);
    if (!select.step()) {
        return outcome("0071001", "Account Not Found");
    }
    std::string email = select.text(0);
    // The stored address is already in lower case, so only the given one is converted. A mismatch
    // gets the same code as a wrong password.
    if (email != lowercase(socialEmail)) {
        return outcome("0071002", "Wrong Account Or Password");
    }
    std::string resultCode = kSuccess;
    // For an identity without a user this value means nothing yet; both paths of the next block
    // replace it.
    int64_t userId = select.integer(1);
    if (select.isNull(1)) {
        // First sign-in of this identity: join the e-mail account of the same address, if there is one.
        SqliteStatement account = m_db.prepare("SELECT user_id FROM email_accounts WHERE email = ?1");
        account.bind(1, email);
        if (account.step()) {
            userId = account.integer(0);
            // A success with its own code: it tells that the identity has just joined an existing
            // account. Later sign-ins find the user id set and answer with kSuccess.
            resultCode = "0070001";
        } else {
            userId = addUser();
        }
        m_db.prepare("UPDATE social_identities SET user_id = ?1 WHERE social_user_id = ?2")
            .bind(1, userId)
            .bind(2, socialUserId)
            .run();
    }
    // The flag belongs to the user, who is known only after the join. A social identity joined to
    // a blacklisted account is therefore refused as well.
    SqliteStatement blacklisted = m_db.prepare("SELECT blacklisted FROM users WHERE id = ?1");
    blacklisted.bind(1, userId);
    if (blacklisted.step() && blacklisted.integer(0) != 0) {
        transaction.commit();  // the identity stays joined to its account
        return outcome("0071004", "Account Blacklisted");
    }
    SessionGrant grant = openSession(userId, deviceForUserAgent(*agent), "02", email);
    transaction.commit();
    return AccountOutcome{resultCode, "Success", grant};
}

AccountOutcome AccountStore::signInAsGuest(const std::string& imei, const std::string& userAgent) {
    if (imei.empty()) {
        return outcome("0001004", "Missing Parameter");
    }
    std::optional<std::string> agent = storedUserAgent(userAgent);
    // A long IMEI is refused and not shortened as a user agent is: two that share a beginning
    // would otherwise become the same device.
    if (!agent || imei.size() > kMaxImeiBytes || !engine::isWellFormedUtf8(imei)) {
        return kInvalidDevice;
    }
    SqliteTransaction transaction(m_db);
    // A guest session has no user and an empty e-mail address; only its device tells it apart.
    SessionGrant grant = openSession(std::nullopt, deviceForImei(imei, *agent), "00", "");
    transaction.commit();
    return AccountOutcome{kSuccess, "Success", grant};
}

// The new account stays inactive until its mailed token is redeemed. The client must have signed
// in before, for instance as a guest, since the user agent has to belong to a known device.
AccountOutcome AccountStore::createAccount(const std::string& account, const std::string& password,
                                           const std::string& userAgent, const std::string& linkBase) {
    std::string email = lowercase(account);
    if (email.empty() || password.empty()) {
        return outcome("0001004", "Missing Parameter");
    }
    // A phone number cannot open an account here; this branch only chooses the answer. A number on
    // record gives 0051002 and any other 0051001.
    if (isPhoneNumber(email)) {
        SqliteStatement phone = m_db.prepare("SELECT 1 FROM phone_numbers WHERE number = ?1");
        phone.bind(1, email);
        if (phone.step()) {
            return outcome("0051002", "Phone Number Registered");
        }
        return outcome("0051001", "Invalid Account Format");
    }
    if (!isEmailAddress(email)) {
        return outcome("0051001", "Invalid Account Format");
    }
    if (!isAcceptablePassword(password)) {
        return outcome("0001005", "Invalid Parameter(auth.error.password)");
    }
    std::string passwordHash = hashPassword(password);  // before the transaction: it takes a while
    SqliteTransaction transaction(m_db);
    SqliteStatement device = m_db.prepare("SELECT 1 FROM devices WHERE user_agent = ?1");
    // The lookup uses the stored, shortened form; the raw text of a long user agent would not
    // match.
    device.bind(1, storedUserAgent(userAgent).value_or(std::string()));
    if (userAgent.empty() || !device.step()) {
        return outcome("0001005", "Invalid Parameter(auth.error.notfound.imei");
    }
    SqliteStatement existing = m_db.prepare("SELECT 1 FROM email_accounts WHERE email = ?1");
    existing.bind(1, email);
    if (existing.step()) {
        return outcome("0051003", "Account Registered");
    }
    // Account, token and mail are committed together, so there is no account whose activation mail
    // is missing. Until activation, a sign-in with the right password gets 0071003.
    int64_t userId = addEmailAccount(email, passwordHash, false, false);
    std::string token = issueToken(userId, "activate");
    writeMail(email, "Cantora 帳號認證信",
              "請開啟以下連結以啟用您的帳號：\n" + linkBase + "/v1/account/activate?token=" + token);
    transaction.commit();
    return outcome(kSuccess, "Success");
}

// Only the e-mail address is looked up, so a phone number gets "Account Not Found" even when
// signInWithEmail() accepts it. The active flag is not consulted, and a reset does not change it.
AccountOutcome AccountStore::sendPasswordReset(const std::string& account, const std::string& linkBase) {
    std::string email = lowercase(account);
    if (email.empty()) {
        return outcome("0001004", "Missing Parameter");
    }
    SqliteTransaction transaction(m_db);
    SqliteStatement select = m_db.prepare("SELECT user_id FROM email_accounts WHERE email = ?1");
    select.bind(1, email);
    if (!select.step()) {
        return outcome("0061001", "Account Not Found");
    }
    // The password itself is not known to the service, only its hash: the mail carries a link that
    // sets a new one.
    std::string token = issueToken(select.integer(0), "reset");
    // The link ends in an empty password parameter, which the recipient fills in.
    writeMail(email, "Cantora 密碼通知",
              "請開啟以下連結並於 password 參數設定新密碼：\n" + linkBase +
                  "/v1/account/resetpassword?token=" + token + "&password=");
    transaction.commit();
    return outcome(kSuccess, "Success");
}

AccountOutcome AccountStore::resendActivation(const std::string& account, const std::string& linkBase) {
    std::string email = lowercase(account);
    if (email.empty()) {
        return outcome("0001004", "Missing Parameter");
    }
    SqliteTransaction transaction(m_db);
    SqliteStatement select = m_db.prepare("SELECT user_id, active FROM email_accounts WHERE email = ?1");
    select.bind(1, email);
    // An unknown address and an account that is already active get the same answer. step() has to
    // come first, because the column can be read only when there is a row.
    if (!select.step() || select.integer(1) != 0) {
        return outcome("0081001", "Account Not Found");
    }
    std::string token = issueToken(select.integer(0), "activate");
    writeMail(email, "Cantora 帳號認證信",
              "請開啟以下連結以啟用您的帳號：\n" + linkBase + "/v1/account/activate?token=" + token);
    transaction.commit();
    return outcome(kSuccess, "Success");
}

AccountOutcome AccountStore::activate(const std::string& token) {
    SqliteTransaction transaction(m_db);
    std::optional<int64_t> userId = redeemToken(token, "activate");
    if (userId) {
        m_db.prepare("UPDATE email_accounts SET active = 1 WHERE user_id = ?1").bind(1, *userId).run();
        // An account that is not active yet can already have sessions, through a social identity
        // joined to it; they end here.
        endSessionsOf(*userId);
    }
    transaction.commit();  // a spent or expired token is gone either way
    if (!userId) {
        return outcome("0081001", "Unknown Or Expired Token");
    }
    return outcome(kSuccess, "Success");
}

// Both password checks come before the token is redeemed, so a refused password does not use up
// the link and the user can try again with it.
AccountOutcome AccountStore::resetPassword(const std::string& token, const std::string& newPassword) {
    if (token.empty() || newPassword.empty()) {
        return outcome("0001004", "Missing Parameter");
    }
    if (!isAcceptablePassword(newPassword)) {
        return outcome("0001005", "Invalid Parameter(auth.error.password)");
    }
    std::string passwordHash = hashPassword(newPassword);  // before the transaction: it takes a while
    SqliteTransaction transaction(m_db);
    std::optional<int64_t> userId = redeemToken(token, "reset");
    if (userId) {
        // At most one row changes, because user_id is unique among the e-mail accounts. The active
        // flag stays as it was.
        m_db.prepare("UPDATE email_accounts SET password_hash = ?1 WHERE user_id = ?2")
            .bind(1, passwordHash)
            .bind(2, *userId)
            .run();
        // Whoever signed in with the old password is signed out.
        endSessionsOf(*userId);
    }
    transaction.commit();  // a spent or expired token is gone either way
    if (!userId) {
        return outcome("0061001", "Unknown Or Expired Token");
    }
    return outcome(kSuccess, "Success");
}

// Looks up a session and keeps its time of use. An expired session is deleted by the lookup that
// finds it so; one that nobody asks for stays in the table.
std::optional<SessionInfo> AccountStore::session(const std::string& cuid) {
    if (cuid.empty()) {
        return std::nullopt;
    }
    SessionInfo info;
    int64_t lastUsed = 0;
    {
        SqliteStatement select = m_db.prepare("SELECT user_id, last_used FROM sessions WHERE cuid = ?1");
        select.bind(1, cuid);
        if (!select.step()) {
            return std::nullopt;
        }
        // A guest session has NULL here, and userId keeps its initial value.
        if (!select.isNull(0)) {
            info.userId = select.integer(0);
        }
        lastUsed = select.integer(1);
    }  // the read ends here: a write transaction must not start on this read's older snapshot
    int64_t now = m_clock() / 1000;
    int64_t idle = now - lastUsed;
    // An idle time of exactly the limit still counts as open; one second more ends the session.
    bool expired = idle > m_sessionIdleSeconds;
    // The time of use is written back only now and then, so that most uses of a session only read.
    if (!expired && idle < std::min<int64_t>(3600, m_sessionIdleSeconds / 24)) {
        return info;
    }
    SqliteTransaction transaction(m_db);
    if (expired) {
        m_db.prepare("DELETE FROM sessions WHERE cuid = ?1").bind(1, cuid).run();
    } else {
        m_db.prepare("UPDATE sessions SET last_used = ?1 WHERE cuid = ?2").bind(1, now).bind(2, cuid).run();
    }
    // A session ended by another request since the read (a password reset, say) is not used.
    bool stillOpen = !expired && m_db.changes() > 0;
    transaction.commit();
    if (!stillOpen) {
        return std::nullopt;
    }
    return info;
}

// Accepts the same names as signInWithEmail(), in any letter case. Inactive and blacklisted
// accounts are found too, because the query only reports these flags and does not filter by them.
std::optional<int64_t> AccountStore::userOfAccount(const std::string& account) {
    SqliteStatement select = m_db.prepare(kAccountOfName);
    select.bind(1, lowercase(account));
    if (account.empty() || !select.step()) {
        return std::nullopt;
    }
    return select.integer(1);
}

// Ordering by id gives the mails in the order they were written. Reading does not remove them.
std::vector<OutboxMail> AccountStore::outbox() {
    SqliteStatement select = m_db.prepare("SELECT recipient, subject, body FROM outbox ORDER BY id");
    std::vector<OutboxMail> mails;
    while (select.step()) {
        mails.push_back(OutboxMail{select.text(0), select.text(1), select.text(2)});
    }
    return mails;
}

bool AccountStore::isEmailAddress(const std::string& account) {
    std::size_t at = account.find('@');
    if (account.size() > 254 || at == std::string::npos || at == 0 ||
        account.find('@', at + 1) != std::string::npos) {
        return false;
    }
    // The search begins after the "@", so dots in the part before it do not count.
    std::size_t dot = account.find('.', at + 1);
    if (dot == std::string::npos || dot == at + 1 || account.back() == '.') {
        return false;
    }
    return std::all_of(account.begin(), account.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '@' || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
    });
}

// Ten digits beginning with "09", as in "0912345678". Spaces, dashes and a country prefix make the
// text something else.
bool AccountStore::isPhoneNumber(const std::string& account) {
    return account.size() == 10 && account.compare(0, 2, "09") == 0 &&
           std::all_of(account.begin(), account.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Allows the bytes 0x21 to 0x7e, which is printable ASCII without the space. One byte is then one
// character, so the size in bytes is also the length the limits speak of.
bool AccountStore::isAcceptablePassword(const std::string& password) {
    int length = static_cast<int>(password.size());
    return length >= kMinPasswordLength && length <= kMaxPasswordLength &&
           std::all_of(password.begin(), password.end(),
                       [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

// Several devices can have the same user agent; the descending order picks the newest. When there
// is none, a device without an IMEI is added.
AccountStore::Device AccountStore::deviceForUserAgent(const std::string& userAgent) {
    SqliteStatement select =
        m_db.prepare("SELECT id, code FROM devices WHERE user_agent = ?1 ORDER BY id DESC");
    select.bind(1, userAgent);
    if (select.step()) {
        return Device{select.integer(0), select.text(1)};
    }
    return addDevice("", userAgent);
}

// A known IMEI keeps its device id and code but takes over the current user agent. createAccount()
// and deviceForUserAgent() search by agent, so after a client update they still find the device
// once it has signed in as a guest.
AccountStore::Device AccountStore::deviceForImei(const std::string& imei, const std::string& userAgent) {
    SqliteStatement select = m_db.prepare("SELECT id, code FROM devices WHERE imei = ?1");
    select.bind(1, imei);
    if (select.step()) {
        Device device{select.integer(0), select.text(1)};
        m_db.prepare("UPDATE devices SET user_agent = ?1 WHERE id = ?2")
            .bind(1, userAgent)
            .bind(2, device.id)
            .run();
        return device;
    }
    return addDevice(imei, userAgent);
}

AccountStore::Device AccountStore::addDevice(const std::string& imei, const std::string& userAgent) {
    std::string code = randomHex(8);
    SqliteStatement insert = m_db.prepare("INSERT INTO devices (imei, user_agent, code) VALUES (?1, ?2, ?3)");
    // Stored as NULL and not as empty text, so that a lookup by IMEI cannot match a device that
    // has none.
    if (imei.empty()) {
        insert.bindNull(1);
    } else {
        insert.bind(1, imei);
    }
    insert.bind(2, userAgent).bind(3, code).run();
    return Device{m_db.lastInsertId(), code};
}

// The cuid is 32 random hex digits and the only key to the session. Sessions the user already has
// stay open, so several devices can be signed in together.
SessionGrant AccountStore::openSession(std::optional<int64_t> userId, const Device& device,
                                       const std::string& accountType, const std::string& email) {
    SessionGrant grant{randomHex(16), device.id, device.code, accountType, email};
    // The fifth value is bound once and fills both created and last_used, so a new session starts
    // with an idle time of zero.
    SqliteStatement insert = m_db.prepare(
        "INSERT INTO sessions (cuid, user_id, device_id, account_type, created, last_used) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?5)");
    insert.bind(1, grant.cuid);
    if (userId) {
        insert.bind(2, *userId);
    } else {
        insert.bindNull(2);
    }
    insert.bind(3, device.id).bind(4, accountType).bind(5, m_clock() / 1000).run();
    return grant;
}

// Guest sessions have a NULL user id, which equals no value, so they are not touched. Callers run
// this in the transaction that changes the account, so both take effect together.
void AccountStore::endSessionsOf(int64_t userId) {
    m_db.prepare("DELETE FROM sessions WHERE user_id = ?1").bind(1, userId).run();
}

// The purpose must be the same text that redeemToken() is later given. "reset" gets one hour and
// any other purpose a day.
std::string AccountStore::issueToken(int64_t userId, const std::string& purpose) {
    std::string token = randomHex(16);
    int64_t lifetime = purpose == "reset" ? kResetLifetime : kActivationLifetime;
    m_db.prepare("INSERT INTO tokens (token, user_id, purpose, expires) VALUES (?1, ?2, ?3, ?4)")
        .bind(1, token)
        .bind(2, userId)
        .bind(3, purpose)
        .bind(4, m_clock() + lifetime)
        .run();
    return token;
}

// A token works once: the row is deleted whether or not it is still fresh, so the caller must
// commit even when no user comes back. A token of another purpose is not found and stays usable
// for its own.
std::optional<int64_t> AccountStore::redeemToken(const std::string& token, const std::string& purpose) {
    SqliteStatement select =
        m_db.prepare("SELECT user_id, expires FROM tokens WHERE token = ?1 AND purpose = ?2");
    select.bind(1, token).bind(2, purpose);
    if (token.empty() || !select.step()) {
        return std::nullopt;
    }
    int64_t userId = select.integer(0);
    // The end itself is already too late: a reset token issued at 1,000,000 ms expires at
    // 4,600,000, so 4,599,999 is accepted and 4,600,000 is not.
    bool fresh = m_clock() < select.integer(1);
    m_db.prepare("DELETE FROM tokens WHERE token = ?1").bind(1, token).run();
    if (!fresh) {
        return std::nullopt;
    }
    return userId;
}

// Only stores the mail as a row, which outbox() returns. Written inside the caller's transaction,
// it appears together with the token that its link contains.
void AccountStore::writeMail(const std::string& recipient, const std::string& subject,
                             const std::string& body) {
    m_db.prepare("INSERT INTO outbox (recipient, subject, body, created) VALUES (?1, ?2, ?3, ?4)")
        .bind(1, recipient)
        .bind(2, subject)
        .bind(3, body)
        .bind(4, m_clock() / 1000)
        .run();
}

}  // namespace service
