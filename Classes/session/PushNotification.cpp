/*
 * Keeps the notification preference and the user id in the settings store, and the device token
 * and group in two variables that last only as long as the process. The token comes in through the
 * receiver that Initialize() installs; changes of group or preference go out through
 * UpdateDeviceToken().
 */
#include "session/PushNotification.h"

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "host/HostEntryPoints.h"
#include "host/LmCodeHelper.h"

namespace {

constexpr const char* kCloseKey = "PUSHCLOSEN";
constexpr const char* kUserIdKey = "PUSHOPT";

std::string s_deviceToken;
std::string s_groupCode;

void keepGroupAndUser(const std::string& group, const std::string& userId) {
    s_groupCode = group;
    // An empty id leaves the stored one in place, so a call without a user does not erase the last
    // one known.
    if (!userId.empty()) {
        engine::UserDefault::getInstance()->setStringForKey(kUserIdKey, userId);
        engine::UserDefault::getInstance()->flush();
    }
}

}  // namespace

void PushNotification::Initialize() {
    HostEntryPoints::setPushTokenReceiver(&PushNotification::SaveDeviceToken);
}

bool PushNotification::LoadCloseNotification() {
    return engine::UserDefault::getInstance()->getStringForKey(kCloseKey, "") == "Y";
}

void PushNotification::ChangeCloseNotification(bool closed, const std::string& group,
                                               const std::string& userId) {
    engine::log("ChangeCloseNotification: %d", closed ? 1 : 0);
    keepGroupAndUser(group, userId);
    engine::UserDefault::getInstance()->setStringForKey(kCloseKey, closed ? "Y" : "N");
    engine::UserDefault::getInstance()->flush();
    // Closing stores the preference and makes no host call here; opening calls the host once the
    // preference is flushed.
    if (!closed) {
        UpdateDeviceToken("", "");
    }
}

void PushNotification::ChangeGroupCode(const std::string& group, const std::string& userId) {
    engine::log("ChangeGroupCode: %s (%s)", group.c_str(), userId.c_str());
    keepGroupAndUser(group, userId);
    UpdateDeviceToken(group, userId);
}

void PushNotification::UpdateDeviceToken(const std::string& group, const std::string& userId) {
    PushNotificationUpdateDeviceTokenJNI(group.c_str(), userId.c_str());
}

void PushNotification::SaveDeviceToken(const std::string& token) {
    s_deviceToken = token;
}

const std::string& PushNotification::GetDeviceToken() {
    // This refers to the static itself, so a later token changes what a holder of the reference
    // sees.
    return s_deviceToken;
}

const std::string& PushNotification::GetGroupCode() {
    return s_groupCode;
}
