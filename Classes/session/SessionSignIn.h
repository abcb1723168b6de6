#pragma once

#include <json/value.h>

#include <string>

class DataManager;

// The one sign-in rule of the client, shared by the opening scene and the settings screen: which
// answers the service accepted, what counts as signed in, and what is stored afterwards. The
// opening scene signs in with the stored credentials and hands them back here, so both screens
// store the same things.
namespace SessionSignIn {

constexpr const char* kLoginTypeEmail = "email";
constexpr const char* kLoginTypeSocial = "facebook";

// What the user signed in with: an e-mail account and its password, or a social identity.
struct Credentials {
    std::string loginType;  // kLoginTypeEmail or kLoginTypeSocial
    std::string account;
    std::string password;
    std::string socialUserId;
    std::string socialEmail;
};

// "response" -> "status" -> "resultcode" of an account answer; "" when absent.
std::string resultCodeOf(const Json::Value& answer);
// The service signed the user in: "0000000", or "0070001" when it merged an existing account.
bool isAccepted(const std::string& resultCode);

// After an accepted sign-in answer: keeps the identity the service handed out (device id and
// code, csid, cuid) and gives the cuid to the push manager. The user counts as signed in only
// when the account type of the answer is the kind of the credentials ("01" for an e-mail
// account, "02" for a social identity); then the credentials, the sign-in flag and the login
// type are stored and the identity line names the account. Otherwise the session is a guest's
// and nothing stored changes. Answers whether the user is signed in.
bool applyAcceptedSignIn(DataManager& session, const Json::Value& answer, const Credentials& credentials);

// After an accepted guest sign-in (by the device alone, also the end of a sign-out): keeps the
// identity handed out and makes the session a guest's; the stored credentials stay.
void applyGuestSession(DataManager& session, const Json::Value& answer);

// Erases the stored sign-in: login type, account, password and social identity (after a
// sign-out, or when the service refuses the stored credentials).
void forgetStoredSignIn(DataManager& session);

}  // namespace SessionSignIn
