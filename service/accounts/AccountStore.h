#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "accounts/Clock.h"

namespace service {

class SqliteDatabase;

// The identity a sign-in hands out. The cuid is a random session token, never derived from the user.
struct SessionGrant {
    std::string cuid;
    int64_t deviceId = 0;
    std::string deviceCode;
    std::string accountType;  // "01" e-mail account, "02" social identity, "00" guest
    std::string email;
};

// The result of an account operation: the seven-digit result code, the status message and, for a
// successful sign-in, the new session.
struct AccountOutcome {
    std::string resultCode;
    std::string message;
    std::optional<SessionGrant> session;
};

struct SessionInfo {
    std::optional<int64_t> userId;  // none for a guest session
};

struct OutboxMail {
    std::string recipient;
    std::string subject;
    std::string body;
};

// Accounts, devices, sessions and the mail outbox. Passwords are kept only as salted Argon2id hashes
// (libsodium's crypto_pwhash_str); mails are written to the outbox table and never sent. Each
// operation that writes is one transaction; hashing a password happens outside any transaction. A
// session ends when it has not been used for the idle limit, and all sessions of an account end when
// its password is reset or it is activated.
class AccountStore {
public:
    static constexpr int64_t kChannelServiceId = 1;
    static constexpr int kMinPasswordLength = 4;
    static constexpr int kMaxPasswordLength = 64;
    // Stored device fields are bounded: a longer user agent is kept cut to this many bytes (at a
    // character boundary), a longer device id is refused.
    static constexpr std::size_t kMaxUserAgentBytes = 512;
    static constexpr std::size_t kMaxImeiBytes = 64;

    AccountStore(SqliteDatabase& db, Clock clock);

    static constexpr int64_t kDefaultSessionIdleSeconds = 30 * 24 * 3600;

    static void createSchema(SqliteDatabase& db);
    static void upgradeSchema(SqliteDatabase& db);  // brings a data directory made by an older service up
    void setSessionIdleLimit(int64_t seconds);
    int64_t sessionIdleLimit() const { return m_sessionIdleSeconds; }
    void addSampleAccounts();  // the accounts the README lists; once, when the data directory is new

    AccountOutcome signInWithEmail(const std::string& account, const std::string& password,
                                   const std::string& userAgent);
    AccountOutcome signInWithSocialIdentity(const std::string& socialUserId, const std::string& socialEmail,
                                            const std::string& userAgent);
    AccountOutcome signInAsGuest(const std::string& imei, const std::string& userAgent);

    AccountOutcome createAccount(const std::string& account, const std::string& password,
                                 const std::string& userAgent, const std::string& linkBase);
    AccountOutcome sendPasswordReset(const std::string& account, const std::string& linkBase);
    AccountOutcome resendActivation(const std::string& account, const std::string& linkBase);
    AccountOutcome activate(const std::string& token);
    AccountOutcome resetPassword(const std::string& token, const std::string& newPassword);

    std::optional<SessionInfo> session(const std::string& cuid);       // none for an unknown or idle session
    std::optional<int64_t> userOfAccount(const std::string& account);  // by e-mail address or phone number
    std::vector<OutboxMail> outbox();

    static bool isEmailAddress(const std::string& account);
    static bool isPhoneNumber(const std::string& account);
    static bool isAcceptablePassword(const std::string& password);

private:
    struct Device {
        int64_t id;
        std::string code;
    };

    Device deviceForUserAgent(const std::string& userAgent);
    Device deviceForImei(const std::string& imei, const std::string& userAgent);
    Device addDevice(const std::string& imei, const std::string& userAgent);
    SessionGrant openSession(std::optional<int64_t> userId, const Device& device,
                             const std::string& accountType, const std::string& email);
    void endSessionsOf(int64_t userId);
    std::string issueToken(int64_t userId, const std::string& purpose);
    std::optional<int64_t> redeemToken(const std::string& token, const std::string& purpose);
    void writeMail(const std::string& recipient, const std::string& subject, const std::string& body);
    int64_t addUser();
    int64_t addEmailAccount(const std::string& email, const std::string& passwordHash, bool active,
                            bool blacklisted);

    SqliteDatabase& m_db;  // owned by the server, outlives the store
    Clock m_clock;
    int64_t m_sessionIdleSeconds = kDefaultSessionIdleSeconds;
};

}  // namespace service
