#pragma once

#include <functional>
#include <string>

// The entry points through which the host answers, as plain functions: the exported JNI
// functions call them, and the desktop host calls them directly. They may be called on any
// thread; each takes its receiver as it is called and hands the call to the engine's thread,
// where it runs during the next frame unless the receiver has gone meanwhile.
namespace HostEntryPoints {

void nativeGetVolume(int volume);                           // fires the volume slot
void nativeMediaPlayerPreparedDone(int first, int second);  // fires the player-prepared slot
void nativeMediaCurrentTime(int seconds);                   // fires the player-time slot
void nativeFBLoginUserData(bool success, const std::string& first, const std::string& second);

// The media service's notification text, at most kNotificationInfoMaxBytes bytes of it, cut at a
// character boundary. Answered at once on the calling thread from the provider the session
// store installs (the provider must be safe to call from any thread); "" without one.
inline constexpr size_t kNotificationInfoMaxBytes = 499;
using NotificationInfoProvider = std::function<std::string()>;
void setNotificationInfoProvider(NotificationInfoProvider provider);  // empty removes it
std::string nativeGetNotificationInfo();

// Hands a push token to the receiver the push-notification component had installed when the
// token arrived, on the engine's thread; dropped without one.
using PushTokenReceiver = std::function<void(const std::string& token)>;
void setPushTokenReceiver(PushTokenReceiver receiver);  // empty removes it
void nativePushNotificationObtainDeviceToken(const std::string& token);

// Web-view notifications. The host may load every address; the others need no action.
bool nativeWebViewShouldStartLoadWithRequest(const std::string& url, int navigationType);
void nativeWebViewDidStartLoad(int value);
void nativeWebViewDidFinishLoad(int value);
void nativeWebViewDidSFailLoadWithError(int code, const std::string& message);

}  // namespace HostEntryPoints
