#pragma once

#include <string>

#include "host/HostCallbacks.h"

// The playback controller's requests to the host: volume, exit, text shortening and
// the user agent, each one host call.
class DeviceInfo {
public:
    // Answers the current volume now and sends later volume changes to the handler.
    static int getNowVolume(HostCallbacks::VolumeHandler onVolume);
    template <class T>
    static int getNowVolume(T* target, void (T::*handler)(int)) {
        return getNowVolume(HostCallbacks::VolumeHandler(target, handler));
    }
    static int getMaxVolume();
    static void exitApplication();
    static std::string getStringWithEllipsis(std::string text, int width, int fontSize, bool flag);
    static void setUserAgenttoJava(std::string agent);
};
