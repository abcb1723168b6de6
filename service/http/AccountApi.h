#pragma once

#include "http/ApiAnswer.h"
#include "http/QueryParams.h"

namespace service {

class AccountStore;
class RateLimiter;

// The account endpoints under "v1/": sign-in (e-mail account, social identity or guest device),
// account creation, forgotten password and activation mail, plus the two links the mails carry.
// Every answer is {"response": {"status": {"resultcode", "message"}, ...}}.
class AccountApi {
public:
    static constexpr const char* kServiceCode = "cantora";

    AccountApi(AccountStore& accounts, RateLimiter& limiter) : m_accounts(accounts), m_limiter(limiter) {}

    ApiAnswer login(const QueryParams& query);
    ApiAnswer create(const QueryParams& query, const std::string& linkBase);
    ApiAnswer forgotPassword(const QueryParams& query, const std::string& linkBase);
    ApiAnswer lostActivateMail(const QueryParams& query, const std::string& linkBase);
    ApiAnswer activate(const QueryParams& query);
    ApiAnswer resetPassword(const QueryParams& query);

private:
    // The refusal that comes before the operation itself: a missing or foreign service code, or one
    // request too many for the same subject. Empty when the operation may go on.
    std::string precheck(const QueryParams& query, const std::string& operation, const std::string& subject);

    AccountStore& m_accounts;  // owned by the server, outlive the API
    RateLimiter& m_limiter;
};

}  // namespace service
