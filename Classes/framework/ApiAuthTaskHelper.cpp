/*
 * Builds the account requests and sends them to the account service without using cached answers.
 * Each public method assembles a path and query with pair() and hands it to sendForced(), which
 * calls PrepareTask with no body, no extra headers and JSON parsing on. The outcome arrives later,
 * through DataBaseManager::onTaskDone and then the caller's handler; the returned bool only tells
 * whether sending started.
 */
#include "framework/ApiAuthTaskHelper.h"

#include "framework/DataBaseManager.h"
#include "framework/FServiceAddresses.h"
#include "framework/FUtils.h"

namespace {

// Appends "&key=" and the percent-encoded value.
std::string pair(const char* key, const std::string& value) {
    // The separator is written even before the first item, so a query here begins like
    // "?&servicecode=". `key` goes in as it stands; only the value is encoded.
    return std::string("&") + key + "=" + FUtils::Codec::URLEncoded(value);
}

bool sendForced(engine::Ref* owner, const ApiTaskHandler& handler, const std::string& pathAndQuery) {
    // With force on and 0 cache minutes PrepareTask never answers from the cache, so a result of 0
    // can only mean a failed send. By then PrepareTask has already queued a failed-transfer
    // response for the request.
    return 0 != ApiBaseTaskHelper::PrepareTask(
                    true, 0, std::string(), std::string(kAccountURL) + pathAndQuery, std::string(),
                    std::string(), nullptr, true, "data", owner, handler, &DataBaseManager::onTaskDone);
}

}  // namespace

bool ApiAuthTaskHelper::doLogin(engine::Ref* owner, const ApiTaskHandler& handler,
                                const std::string& servicecode, const std::string& account,
                                const std::string& password, const std::string& fbuserid,
                                const std::string& fbemail, const std::string& useragent,
                                const std::string& imei) {
    std::string query = "v1/login/?" + pair("servicecode", servicecode);
    // A half-filled pair does not count: an account without a password, and without both fb
    // values, takes the imei form.
    bool withCredentials = (!account.empty() && !password.empty()) || (!fbuserid.empty() && !fbemail.empty());
    if (withCredentials) {
        query += pair("account", account) + pair("password", password) + pair("fbuserid", fbuserid) +
                 pair("fbemail", fbemail);
    } else {
        query += pair("imei", imei);
    }
    return sendForced(owner, handler, query + pair("useragent", useragent));
}

bool ApiAuthTaskHelper::doCreateAccountProcesser(engine::Ref* owner, const ApiTaskHandler& handler,
                                                 const std::string& servicecode, const std::string& account,
                                                 const std::string& password, const std::string& useragent) {
    return sendForced(owner, handler,
                      "v1/account/create?" + pair("servicecode", servicecode) + pair("account", account) +
                          pair("password", password) + pair("useragent", useragent));
}

bool ApiAuthTaskHelper::doForgotPasswordProcesser(engine::Ref* owner, const ApiTaskHandler& handler,
                                                  const std::string& account,
                                                  const std::string& servicecode) {
    return sendForced(
        owner, handler,
        "v1/account/forgotpassword?" + pair("account", account) + pair("servicecode", servicecode));
}

bool ApiAuthTaskHelper::doLostActivateMailProcesser(engine::Ref* owner, const ApiTaskHandler& handler,
                                                    const std::string& servicecode,
                                                    const std::string& account) {
    return sendForced(
        owner, handler,
        "v1/account/lostactivatemail?" + pair("servicecode", servicecode) + pair("account", account));
}
