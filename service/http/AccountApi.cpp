/*
 * Turns account requests into calls on the account store and the store's outcomes into JSON
 * answers. login(), create(), forgotPassword() and lostActivateMail() first go through precheck(),
 * which tests the service code and then the rate limit. activate() and resetPassword() work from a
 * token and are limited by client address alone. Refusals and store outcomes both pass through
 * answerOf(), so a client reads the result from the resultcode field, while the HTTP status stays
 * 200 except in failure().
 */
#include "http/AccountApi.h"

#include <algorithm>
#include <cctype>

#include "accounts/AccountStore.h"
#include "accounts/RateLimiter.h"

namespace service {

namespace {

const char* const kTooManyRequests = "03";

ApiAnswer answerOf(const AccountOutcome& outcome) {
    Json::Value response;
    response["status"]["resultcode"] = outcome.resultCode;
    response["status"]["message"] = outcome.message;
    // Without a session the answer holds the status block alone.
    if (outcome.session) {
        const SessionGrant& grant = *outcome.session;
        response["device"]["deviceid"] = static_cast<Json::Int64>(grant.deviceId);
        response["device"]["devicecode"] = grant.deviceCode;
        response["service"]["csid"] = static_cast<Json::Int64>(AccountStore::kChannelServiceId);
        response["user"]["cuid"] = grant.cuid;
        response["user"]["accounttype"] = grant.accountType;
        response["user"]["email"] = grant.email;
    }
    Json::Value answer;
    answer["response"] = response;
    return ApiAnswer{200, answer};
}

AccountOutcome refusalOf(const std::string& code) {
    if (code == kTooManyRequests) {
        return AccountOutcome{code, "Too Many Requests", {}};
    }
    if (code == "0001004") {
        return AccountOutcome{code, "Missing Parameter", {}};
    }
    // Also the message for "0001006", which precheck() returns for a wrong service code.
    return AccountOutcome{code, "Unknown Error", {}};
}

}  // namespace

// Returns the refusal code, or an empty string when the request may go on. The service code is
// tested first, so a request without the right one never reaches the limiter.
std::string AccountApi::precheck(const QueryParams& query, const std::string& operation,
                                 const std::string& subject) {
    std::string serviceCode = query.get("servicecode");
    if (serviceCode.empty()) {
        return "0001004";
    }
    if (serviceCode != kServiceCode) {
        return "0001006";
    }
    // The operation is part of the key, so one subject has separate keys for login and create.
    // Lower-casing lets "ABC" and "abc" share the key "login:abc". The lambda takes an unsigned
    // char because std::tolower() is undefined for the negative values a plain char can hold.
    std::string key = operation + ":" + subject;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!m_limiter.allow(key)) {
        return kTooManyRequests;
    }
    return std::string();
}

// Every spelling the store resolves to the same user gives one subject: for user 7 it is "user 7",
// and the login key becomes "login:user 7". An account the store finds no user for stands for
// itself, as it may in create().
std::string AccountApi::accountSubject(const std::string& account) {
    std::optional<int64_t> userId = m_accounts.userOfAccount(account);
    return userId ? "user " + std::to_string(*userId) : account;
}

ApiAnswer AccountApi::login(const QueryParams& query, const std::string& clientAddress) {
    std::string account = query.get("account");
    std::string password = query.get("password");
    std::string socialUserId = query.get("fbuserid");
    std::string socialEmail = query.get("fbemail");
    std::string userAgent = query.get("useragent");
    // Naming any one of these four fields rules out a guest sign-in, so an incomplete credential
    // ends in "0001004" below instead of quietly opening a guest session.
    bool credentialForm =
        query.has("account") || query.has("password") || query.has("fbuserid") || query.has("fbemail");
    bool guest = !credentialForm;
    // The first non-empty value of account, social id and imei is what gets limited. Guests who
    // send no imei all share the key "login:".
    std::string subject = !account.empty()        ? accountSubject(account)
                          : !socialUserId.empty() ? socialUserId
                                                  : query.get("imei");
    std::string refusal = precheck(query, "login", subject);
    if (!refusal.empty()) {
        return answerOf(refusalOf(refusal));
    }
    // Every guest sign-in adds a device and a session: a client cannot make new ones without end by
    // naming a new device each time.
    if (guest && !m_limiter.allow("guest:" + clientAddress)) {
        return answerOf(refusalOf(kTooManyRequests));
    }
    // When both credentials are complete, the account and password win. An account without a
    // password does not block a complete social identity sent with it.
    if (!account.empty() && !password.empty()) {
        return answerOf(m_accounts.signInWithEmail(account, password, userAgent));
    }
    if (!socialUserId.empty() && !socialEmail.empty()) {
        return answerOf(m_accounts.signInWithSocialIdentity(socialUserId, socialEmail, userAgent));
    }
    if (credentialForm) {
        // Half a credential (an account without its password, a social id without its e-mail).
        return answerOf(refusalOf("0001004"));
    }
    return answerOf(m_accounts.signInAsGuest(query.get("imei"), userAgent));
}

ApiAnswer AccountApi::create(const QueryParams& query, const std::string& linkBase) {
    std::string refusal = precheck(query, "create", accountSubject(query.get("account")));
    if (!refusal.empty()) {
        return answerOf(refusalOf(refusal));
    }
    return answerOf(m_accounts.createAccount(query.get("account"), query.get("password"),
                                             query.get("useragent"), linkBase));
}

ApiAnswer AccountApi::forgotPassword(const QueryParams& query, const std::string& linkBase) {
    // The mail requests use operation names of their own, so this one and lostActivateMail() do
    // not share a key for the same user.
    std::string refusal = precheck(query, "forgotpassword", accountSubject(query.get("account")));
    if (!refusal.empty()) {
        return answerOf(refusalOf(refusal));
    }
    return answerOf(m_accounts.sendPasswordReset(query.get("account"), linkBase));
}

ApiAnswer AccountApi::lostActivateMail(const QueryParams& query, const std::string& linkBase) {
    std::string refusal = precheck(query, "lostactivatemail", accountSubject(query.get("account")));
    if (!refusal.empty()) {
        return answerOf(refusalOf(refusal));
    }
    return answerOf(m_accounts.resendActivation(query.get("account"), linkBase));
}

ApiAnswer AccountApi::activate(const QueryParams& query, const std::string& clientAddress) {
    // The token is not resolved to a user here, so requests with different tokens from one address
    // share a key.
    if (!m_limiter.allow("activate:" + clientAddress)) {
        return answerOf(refusalOf(kTooManyRequests));
    }
    return answerOf(m_accounts.activate(query.get("token")));
}

ApiAnswer AccountApi::failure() {
    ApiAnswer answer = answerOf(refusalOf("0001006"));
    // answerOf() sets 200 for every outcome, so the status is overwritten afterwards; the body
    // still has the usual form, with "0001006" and "Unknown Error".
    answer.status = 500;
    return answer;
}

ApiAnswer AccountApi::resetPassword(const QueryParams& query, const std::string& clientAddress) {
    if (!m_limiter.allow("resetpassword:" + clientAddress)) {
        return answerOf(refusalOf(kTooManyRequests));
    }
    return answerOf(m_accounts.resetPassword(query.get("token"), query.get("password")));
}

}  // namespace service
