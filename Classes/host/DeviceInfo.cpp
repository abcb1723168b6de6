/*
 * Forwards each request straight to its host call and keeps no state of its own.
 */
#include "host/DeviceInfo.h"

#include "host/JNIObject.h"

int DeviceInfo::getNowVolume(HostCallbacks::VolumeHandler onVolume) {
    return getNowVolumeJNI(std::move(onVolume));
}

int DeviceInfo::getMaxVolume() {
    return getMaxVolumeJNI();
}

void DeviceInfo::exitApplication() {
    exitApplicationJNI();
}

std::string DeviceInfo::getStringWithEllipsis(std::string text, int width, int fontSize, bool flag) {
    // The parameter is a copy living until the return, so the pointer stays valid throughout the
    // call.
    return getStringWithEllipsisJNI(text.c_str(), width, fontSize, flag);
}

void DeviceInfo::setUserAgenttoJava(std::string agent) {
    setUserAgentJNI(agent.c_str());
}
