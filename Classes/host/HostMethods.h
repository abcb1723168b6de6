/*
 * Holds the contract between the core and the host's Java classes as constants, and one function
 * that carries out a call. A bridge function picks a constant, passes arguments in the order of
 * its signature and reads the answer as the signature's return type. kAll repeats the constants
 * for hosts that define them all, so a new constant must be added there as well.
 */
#pragma once

#include <optional>

#include "engine/platform/JniHelper.h"

// The static methods of the two host classes that the core calls: class path, method name and
// JNI signature. The bridge functions call them; the desktop host and test hosts define them.
struct HostMethod {
    // JNI form, with slashes between the packages instead of dots.
    const char* classPath;
    // Java finds a static method by its exact name and signature together, so a change to either
    // one must be made on the host's side too.
    const char* name;
    const char* signature;
};

namespace HostMethods {

// The class path is shared by the constants below, so a renamed host class is changed here, and in
// the exported native function names if it has any.
inline constexpr const char* kJNIObject = "com/larimo/zadivezar/JNIObject";
inline constexpr const char* kLmCodeHelper = "com/larimo/lmcode/lib/LmCodeHelper";

inline constexpr HostMethod kExitApplication{kJNIObject, "exitApplication", "()V"};
inline constexpr HostMethod kGetNowVolume{kJNIObject, "getNowVolume", "()I"};
inline constexpr HostMethod kGetMaxVolume{kJNIObject, "getMaxVolume", "()I"};
// Takes a string and two booleans and returns nothing, so the caller passes three values in that
// order.
inline constexpr HostMethod kSetMediaPlayerDataSource{kJNIObject, "setMediaPlayerDataSource",
                                                      "(Ljava/lang/String;ZZ)V"};
// The song that follows the current one, so that the host can open it before it is needed.
inline constexpr HostMethod kSetNextMediaPlayerDataSource{kJNIObject, "setNextMediaPlayerDataSource",
                                                          "(Ljava/lang/String;)V"};
inline constexpr HostMethod kStartMediaPlayer{kJNIObject, "startMediaPlayer", "()V"};
inline constexpr HostMethod kPauseMediaPlayer{kJNIObject, "pauseMediaPlayer", "()V"};
inline constexpr HostMethod kSetSeekTime{kJNIObject, "setSeekTime", "(I)V"};
// Returns an int directly, unlike the playback time, which the host reports through an entry
// point.
inline constexpr HostMethod kSyncEndTime{kJNIObject, "syncEndTime", "()I"};
inline constexpr HostMethod kSentVideoList{
    kJNIObject, "sentVideoList",
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};
// Takes a string, two ints and a boolean, and returns a string.
inline constexpr HostMethod kGetStringWithEllipsis{kJNIObject, "getStringWithEllipsis",
                                                   "(Ljava/lang/String;IIZ)Ljava/lang/String;"};
inline constexpr HostMethod kDoFBLogin{kJNIObject, "doFBLogin", "()V"};
inline constexpr HostMethod kDoFBLogout{kJNIObject, "doFBLogout", "()V"};
// The adjacent literals join into one signature with six string parameters, one for each argument
// of fbShareJNI.
inline constexpr HostMethod kTriggerFacebook{kJNIObject, "triggerFacebook",
                                             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                                             "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};
inline constexpr HostMethod kDoSetUserAgent{kJNIObject, "doSetUserAgent", "(Ljava/lang/String;)V"};

inline constexpr HostMethod kDeviceImei{kLmCodeHelper, "deviceImei", "()Ljava/lang/String;"};
// The boolean carries the tablet decision, so that must be made before this call.
inline constexpr HostMethod kDeviceUserAgent{kLmCodeHelper, "deviceUserAgent", "(Z)Ljava/lang/String;"};
inline constexpr HostMethod kDeviceAppVersion{kLmCodeHelper, "deviceAppVersion", "()Ljava/lang/String;"};
inline constexpr HostMethod kDeviceName{kLmCodeHelper, "deviceName", "()Ljava/lang/String;"};
inline constexpr HostMethod kDeviceContentScaleFactor{kLmCodeHelper, "deviceContentScaleFactor", "()F"};
inline constexpr HostMethod kDeviceTablet{kLmCodeHelper, "deviceTablet", "()Z"};
inline constexpr HostMethod kDoGifConverPng{kLmCodeHelper, "doGifConverPng", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kOpenRequestUrl{kLmCodeHelper, "openRequestUrl", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kWebViewRectCreate{kLmCodeHelper, "webViewRectCreate", "(IIII)V"};
// The spelling is part of the lookup; correcting it here alone would make the method missing.
inline constexpr HostMethod kWebViewDestory{kLmCodeHelper, "webViewDestory", "()V"};
inline constexpr HostMethod kWebViewRectUpdate{kLmCodeHelper, "webViewRectUpdate", "(IIII)V"};
inline constexpr HostMethod kWebViewRectVisible{kLmCodeHelper, "webViewRectVisible", "(Z)V"};
inline constexpr HostMethod kWebViewLoadRequest{kLmCodeHelper, "webViewLoadRequest", "(Ljava/lang/String;)V"};
inline constexpr HostMethod kPushNotificationUpdateDeviceToken{
    kLmCodeHelper, "PushNotificationUpdateDeviceToken", "(Ljava/lang/String;Ljava/lang/String;)V"};

// Every host method, for hosts that define them all.
inline constexpr HostMethod kAll[] = {
    kExitApplication,
    kGetNowVolume,
    kGetMaxVolume,
    kSetMediaPlayerDataSource,
    kSetNextMediaPlayerDataSource,
    kStartMediaPlayer,
    kPauseMediaPlayer,
    kSetSeekTime,
    kSyncEndTime,
    kSentVideoList,
    kGetStringWithEllipsis,
    kDoFBLogin,
    kDoFBLogout,
    kTriggerFacebook,
    kDoSetUserAgent,
    kDeviceImei,
    kDeviceUserAgent,
    kDeviceAppVersion,
    kDeviceName,
    kDeviceContentScaleFactor,
    kDeviceTablet,
    kDoGifConverPng,
    kOpenRequestUrl,
    kWebViewRectCreate,
    kWebViewDestory,
    kWebViewRectUpdate,
    kWebViewRectVisible,
    kWebViewLoadRequest,
    kPushNotificationUpdateDeviceToken,
};

// Calls the host method; the answer when the method is missing is `fallback`.
inline engine::JniValue call(const HostMethod& method, const engine::JniArgs& args = {},
                             engine::JniValue fallback = engine::JniValue()) {
    // The fallback replaces only an absent result; a 0 or an empty text that the host did return
    // is kept. Without a fallback argument a default JniValue stands in, which lets callers
    // convert the result without testing it first.
    return engine::JniHelper::callStatic(method.classPath, method.name, method.signature, args)
        .value_or(std::move(fallback));
}

}  // namespace HostMethods
