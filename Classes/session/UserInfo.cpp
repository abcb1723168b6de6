#include "session/UserInfo.h"

#include "engine/scene/Director.h"
#include "framework/FUtils.h"
#include "host/FDeviceInfo.h"
#include "session/DataManager.h"

namespace {

constexpr const char* kUserIdItem = "cuid=";

// The address with its "cuid=" item, when one follows the start of the address, set to the
// user id (URL-encoded, so that the id cannot add items of its own).
std::string withUserId(const std::string& url, const std::string& userId) {
    const size_t item = url.find(kUserIdItem);
    if (item == std::string::npos || item == 0) {
        return url;
    }
    const size_t end = url.find('&', item);
    std::string result = url.substr(0, item) + kUserIdItem + FUtils::Codec::URLEncoded(userId);
    if (end != std::string::npos) {
        result += url.substr(end);
    }
    return result;
}

// Stretching the design area onto the frame distorts it; labels in pop-ups are scaled back
// along the axis that was stretched more.
engine::Point adjustFor(const engine::Size& frame) {
    const float gx = frame.width / UserInfo::kDesignWidth;
    const float gy = frame.height / UserInfo::kDesignHeight;
    if (gy > gx) {
        return engine::Point(1, gx / gy);
    }
    if (gy < gx) {
        return engine::Point(gy / gx, 1);
    }
    return engine::Point(1, 1);
}

}  // namespace

UserInfo::UserInfo() : TSingleton<UserInfo>(this) {}

bool UserInfo::Initialize() {
    m_bSyncTime = true;
    DataManager* session = DataManager::GetSingleton();
    if (session) {
        session->setDeviceImei(FDeviceInfo::GetImei());
        session->setUserAgent(FDeviceInfo::GetUserAgent());
        DeviceInfo::setUserAgenttoJava(session->getUserAgent());
    }
    FDeviceInfo::IsTablet();
    m_adjustSize = adjustFor(engine::Director::getInstance()->getFrameSize());
    return true;
}

void UserInfo::setMediaPlayerDataSource(const std::string& url, bool isAudio) {
    DataManager* session = DataManager::GetSingleton();
    if (isAudio && session) {
        session->setMusicLoading();
    }
    m_bSyncTime = false;
    m_bVideoPlaying = !isAudio;
    PlayerInfo::setMediaPlayerDataSource(withUserId(url, session ? session->getChannelUserId() : ""), isAudio,
                                         true);
}

void UserInfo::setNextMediaPlayerDataSource(const std::string& url) {
    DataManager* session = DataManager::GetSingleton();
    PlayerInfo::setNextMediaPlayerDataSource(
        url.empty() ? url : withUserId(url, session ? session->getChannelUserId() : ""));
}
