#pragma once

#include <string>

namespace engine {
class Node;
}

// Calls on the host class "com/larimo/lmcode/lib/LmCodeHelper": device queries, web view,
// browser, push registration and GIF conversion. Texts are UTF-8; a null text is sent as "".
// A missing host method is skipped and answers "", false, or 1.0 for the scale factor.

std::string deviceImeiJNI();
std::string deviceUserAgentJNI(bool isTablet);
std::string deviceAppVersionJNI();
std::string deviceNameJNI();
float deviceContentScaleFactorJNI();
bool deviceTabletJNI();

void doGifConverPngJNI(const char* path);  // the host converts the GIF file at path into PNG
void openRequestUrlJNI(const char* url);   // opens the address in the device's browser

// The host web view, at a rectangle in pixels. `view` is the node that asks; the host call does
// not carry it.
void webViewRectCreateJNI(engine::Node* view, int x, int y, int width, int height);
void webViewDestoryJNI();
void webViewRectUpdateJNI(int x, int y, int width, int height);
void webViewRectVisibleJNI(bool visible);
void webViewLoadRequestJNI(const char* url);

void PushNotificationUpdateDeviceTokenJNI(const char* a, const char* b);
