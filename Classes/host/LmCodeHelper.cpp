/*
 * Wraps each host call in a plain C++ function, so that callers such as the Setting screen need
 * not handle HostMethods or JniValue. A function picks its method by a HostMethods constant, wraps
 * its arguments as JniValue in the order the host receives them, and unwraps the answer as text,
 * float or bool. The void functions drop whatever comes back, so a caller gets no sign of failure.
 * Nothing is stored between calls.
 */
#include "host/LmCodeHelper.h"

#include "host/HostMethods.h"

using engine::JniValue;

std::string deviceImeiJNI() {
    return HostMethods::call(HostMethods::kDeviceImei).asString();
}

std::string deviceUserAgentJNI(bool isTablet) {
    return HostMethods::call(HostMethods::kDeviceUserAgent, {JniValue(isTablet)}).asString();
}

std::string deviceAppVersionJNI() {
    return HostMethods::call(HostMethods::kDeviceAppVersion).asString();
}

std::string deviceNameJNI() {
    return HostMethods::call(HostMethods::kDeviceName).asString();
}

// The third argument is the fallback answer, 1.0, so a caller scaling by it keeps its sizes; the
// empty braces only fill the argument list before it.
float deviceContentScaleFactorJNI() {
    return HostMethods::call(HostMethods::kDeviceContentScaleFactor, {}, JniValue(1.0f)).asFloat();
}

bool deviceTabletJNI() {
    return HostMethods::call(HostMethods::kDeviceTablet).asBool();
}

void doGifConverPngJNI(const char* path) {
    HostMethods::call(HostMethods::kDoGifConverPng, {JniValue(path)});
}

void openRequestUrlJNI(const char* url) {
    HostMethods::call(HostMethods::kOpenRequestUrl, {JniValue(url)});
}

void webViewRectCreateJNI(engine::Node*, int x, int y, int width, int height) {
    HostMethods::call(HostMethods::kWebViewRectCreate,
                      {JniValue(x), JniValue(y), JniValue(width), JniValue(height)});
}

void webViewDestoryJNI() {
    HostMethods::call(HostMethods::kWebViewDestory);
}

void webViewRectUpdateJNI(int x, int y, int width, int height) {
    HostMethods::call(HostMethods::kWebViewRectUpdate,
                      {JniValue(x), JniValue(y), JniValue(width), JniValue(height)});
}

void webViewRectVisibleJNI(bool visible) {
    HostMethods::call(HostMethods::kWebViewRectVisible, {JniValue(visible)});
}

void webViewLoadRequestJNI(const char* url) {
    HostMethods::call(HostMethods::kWebViewLoadRequest, {JniValue(url)});
}

void PushNotificationUpdateDeviceTokenJNI(const char* a, const char* b) {
    HostMethods::call(HostMethods::kPushNotificationUpdateDeviceToken, {JniValue(a), JniValue(b)});
}
