/*
 * Applies the server's sign-in answer to the session. The result code is read with resultCodeOf()
 * and judged by isAccepted(); applyAcceptedSignIn() or applyGuestSession() then writes the outcome
 * into DataManager. Both first keep the device and channel ids handed out, so a guest has them
 * too. forgetStoredSignIn() clears the credentials separately.
 */
#include "session/SessionSignIn.h"

#include "framework/FUtils.h"
#include "session/DataManager.h"
#include "session/PushNotification.h"
#include "texts/Texts.h"

namespace SessionSignIn {

namespace {

constexpr const char* kEmailAccountType = "01";
constexpr const char* kSocialAccountType = "02";

std::string textOf(const Json::Value& object, const char* key) {
    std::string value;
    FUtils::JSON::parse(object, key, value);
    return value;
}

int intOf(const Json::Value& object, const char* key) {
    int value = 0;
    FUtils::JSON::parse(object, key, value);
    return value;
}

// The channel user id must be set before the last line, which reads it back from the session to
// pass it to the push side. Numeric ids are stored as decimal text: 42 becomes "42".
void keepHandedOutIdentity(DataManager& session, const Json::Value& response) {
    const Json::Value& device = response["device"];
    session.setDeviceId(std::to_string(intOf(device, "deviceid")));
    session.setDeviceCode(textOf(device, "devicecode"));
    session.setChannelServiceId(std::to_string(intOf(response["service"], "csid")));
    session.setChannelUserId(textOf(response["user"], "cuid"));
    PushNotification::ChangeGroupCode(PushNotification::kGroupCode, session.getChannelUserId());
}

// Leaves the login type and stored credentials alone; only the flags and the displayed identity
// change.
void becomeGuest(DataManager& session) {
    session.setAnonymous(true);
    session.setIsLogin(false);
    session.setIdentity(FUtils::String::AnsiToUtf8(Texts::kGuest));
}

// The account type in the answer must fit the way the user signed in: "01" with an e-mail login
// matches, "02" with an e-mail login does not. An unknown or empty type matches neither.
bool accountTypeMatches(const std::string& accountType, const std::string& loginType) {
    return (accountType == kEmailAccountType && loginType == kLoginTypeEmail) ||
           (accountType == kSocialAccountType && loginType == kLoginTypeSocial);
}

}  // namespace

std::string resultCodeOf(const Json::Value& answer) {
    // A missing member yields null, and a lookup in null yields null again, so an answer without
    // "response" still gets as far as textOf().
    return textOf(answer["response"]["status"], "resultcode");
}

bool isAccepted(const std::string& resultCode) {
    return resultCode == "0000000" || resultCode == "0070001";
}

bool applyAcceptedSignIn(DataManager& session, const Json::Value& answer, const Credentials& credentials) {
    const Json::Value& response = answer["response"];
    keepHandedOutIdentity(session, response);
    const Json::Value& user = response["user"];
    // On a mismatch the session becomes a guest one and the credentials are not stored, though the
    // ids kept above remain.
    if (!accountTypeMatches(textOf(user, "accounttype"), credentials.loginType)) {
        becomeGuest(session);
        return false;
    }
    session.setLoginType(credentials.loginType);
    // Only the fields of the login type in use are written; those of the other type keep their
    // earlier values.
    if (credentials.loginType == kLoginTypeEmail) {
        session.setAccount(credentials.account);
        session.setPassword(credentials.password);
    } else {
        session.setFBUserID(credentials.socialUserId);
        session.setFBEmail(credentials.socialEmail);
    }
    session.setAnonymous(false);
    session.setIsLogin(true);
    std::string email = textOf(user, "email");
    // The server's e-mail wins. If it is empty, an e-mail login shows the account typed in and a
    // social login shows the e-mail from the social network, which may itself be empty.
    session.setIdentity(!email.empty()                             ? email
                        : credentials.loginType == kLoginTypeEmail ? credentials.account
                                                                   : credentials.socialEmail);
    return true;
}

void applyGuestSession(DataManager& session, const Json::Value& answer) {
    keepHandedOutIdentity(session, answer["response"]);
    becomeGuest(session);
}

// Clears only what a later sign-in could reuse; the login flags, identity and device ids stay as
// they are.
void forgetStoredSignIn(DataManager& session) {
    session.setLoginType("");
    session.setAccount("");
    session.setPassword("");
    session.setFBUserID("");
    session.setFBEmail("");
}

}  // namespace SessionSignIn
