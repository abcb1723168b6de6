#pragma once

#include <string>

#include "host/HostCallbacks.h"

// Calls on the host class "com/larimo/zadivezar/JNIObject": media player, volume, video list,
// social sign-in, user agent and exit. Texts are UTF-8; a null text is sent as "". A missing
// host method is skipped and answers 0 or "".

void exitApplicationJNI();

// Fills the volume slot, then answers the host's current volume.
int getNowVolumeJNI(HostCallbacks::VolumeHandler onVolume);
template <class T>
int getNowVolumeJNI(T* target, void (T::*handler)(int)) {
    return getNowVolumeJNI(HostCallbacks::VolumeHandler(target, handler));
}
int getMaxVolumeJNI();

void setMediaPlayerDataSourceJNI(const char* url, bool flagA, bool flagB);
void setNextMediaPlayerDataSourceJNI(const char* url);
void startMediaPlayerJNI();
void pauseMediaPlayerJNI();
void setSeekTimeJNI(int seconds);
// Fills the player-prepared and player-time slots; the host is not called.
void setMediaPlayerPreparedDoneCallbackJNI(HostCallbacks::PreparedHandler onPrepared,
                                           HostCallbacks::TimeHandler onTime);
template <class T>
void setMediaPlayerPreparedDoneCallbackJNI(T* target, void (T::*prepared)(int, int), void (T::*time)(int)) {
    setMediaPlayerPreparedDoneCallbackJNI(HostCallbacks::PreparedHandler(target, prepared),
                                          HostCallbacks::TimeHandler(target, time));
}
int syncEndTimeJNI();
void sentVideoListJNI(const char* a, const char* b, const char* c, const char* d);

// The text shortened with an ellipsis to fit `width` pixels at `fontSize`. `flag` is false for
// the text of an edit box the user is still typing in, true for every finished text.
std::string getStringWithEllipsisJNI(const char* text, int width, int fontSize, bool flag);

// Fills the social sign-in slot, then starts the host's sign-in.
void doFBLoginJNI(HostCallbacks::SignInHandler onSignedIn);
template <class T>
void doFBLoginJNI(T* target, void (T::*handler)(bool, const std::string&, const std::string&)) {
    doFBLoginJNI(HostCallbacks::SignInHandler(target, handler));
}
void doFBLogoutJNI();
void fbShareJNI(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f);
void setUserAgentJNI(const char* agent);
