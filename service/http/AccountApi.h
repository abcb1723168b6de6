#pragma once

#include "http/ApiAnswer.h"
#include "http/QueryParams.h"

namespace service {

class AccountStore;
class RateLimiter;

// The account endpoints under "v1/": sign-in (e-mail account, social identity or guest device),
// account creation, forgotten password and activation mail, plus the two links the mails carry.
// Every answer is {"response": {"status": {"resultcode", "message"}, ...}}. Requests are limited per
// account (whichever of its names is used), per social identity and device, and per client address
// for guest sign-ins and for the two links, whose tokens cannot name an account before they are found.
class AccountApi {
public:
    static constexpr const char* kServiceCode = "cantora";

    AccountApi(AccountStore& accounts, RateLimiter& limiter) : m_accounts(accounts), m_limiter(limiter) {}

    ApiAnswer login(const QueryParams& query, const std::string& clientAddress);
    ApiAnswer create(const QueryParams& query, const std::string& linkBase);
    ApiAnswer forgotPassword(const QueryParams& query, const std::string& linkBase);
    ApiAnswer lostActivateMail(const QueryParams& query, const std::string& linkBase);
    ApiAnswer activate(const QueryParams& query, const std::string& clientAddress);
    ApiAnswer resetPassword(const QueryParams& query, const std::string& clientAddress);

    // The answer of an account step that could not be carried out (the database locked or failing):
    // status 500, in the shape of every account answer.
    static ApiAnswer failure();

private:
    // The refusal that comes before the operation itself: a missing or foreign service code, or one
    // request too many for the same subject. Empty when the operation may go on.
    std::string precheck(const QueryParams& query, const std::string& operation, const std::string& subject);
    // The subject an account name counts as: its account, so that an e-mail address and a phone number
    // of the same account share one allowance; the name itself when it names no account.
    std::string accountSubject(const std::string& account);

    AccountStore& m_accounts;  // owned by the server, outlive the API
    RateLimiter& m_limiter;
};

}  // namespace service
