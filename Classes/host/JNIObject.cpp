/*
 * Turns typed C++ calls into calls of the host's static methods. Arguments are wrapped as JniValue
 * in the order of the method's signature, and answers are converted back from it. Where the host
 * reports later, the handler goes into HostCallbacks, from which the entry points take it.
 */
#include "host/JNIObject.h"

#include "host/HostMethods.h"

using engine::JniValue;

void exitApplicationJNI() {
    HostMethods::call(HostMethods::kExitApplication);
}

int getNowVolumeJNI(HostCallbacks::VolumeHandler onVolume) {
    // Registered before the host is called, because a report may arrive on another thread before
    // the call returns.
    HostCallbacks::getInstance().setVolumeHandler(std::move(onVolume));
    return HostMethods::call(HostMethods::kGetNowVolume).asInt();
}

int getMaxVolumeJNI() {
    return HostMethods::call(HostMethods::kGetMaxVolume).asInt();
}

void setMediaPlayerDataSourceJNI(const char* url, bool flagA, bool flagB) {
    // The C++ types must agree with the signature "(Ljava/lang/String;ZZ)V": a text, then two
    // booleans.
    HostMethods::call(HostMethods::kSetMediaPlayerDataSource,
                      {JniValue(url), JniValue(flagA), JniValue(flagB)});
}

void setNextMediaPlayerDataSourceJNI(const char* url) {
    HostMethods::call(HostMethods::kSetNextMediaPlayerDataSource, {JniValue(url)});
}

void startMediaPlayerJNI() {
    HostMethods::call(HostMethods::kStartMediaPlayer);
}

void pauseMediaPlayerJNI() {
    HostMethods::call(HostMethods::kPauseMediaPlayer);
}

void setSeekTimeJNI(int seconds) {
    HostMethods::call(HostMethods::kSetSeekTime, {JniValue(seconds)});
}

void setMediaPlayerPreparedDoneCallbackJNI(HostCallbacks::PreparedHandler onPrepared,
                                           HostCallbacks::TimeHandler onTime) {
    // Both slots are replaced together, so an empty handler passed for one of them clears that
    // slot. Register before starting the player, or early reports find the previous receivers.
    HostCallbacks::getInstance().setPlayerHandlers(std::move(onPrepared), std::move(onTime));
}

int syncEndTimeJNI() {
    return HostMethods::call(HostMethods::kSyncEndTime).asInt();
}

void sentVideoListJNI(const char* a, const char* b, const char* c, const char* d) {
    HostMethods::call(HostMethods::kSentVideoList, {JniValue(a), JniValue(b), JniValue(c), JniValue(d)});
}

std::string getStringWithEllipsisJNI(const char* text, int width, int fontSize, bool flag) {
    // When the host method is missing the result is "", not the unshortened text.
    return HostMethods::call(HostMethods::kGetStringWithEllipsis,
                             {JniValue(text), JniValue(width), JniValue(fontSize), JniValue(flag)})
        .asString();
}

void doFBLoginJNI(HostCallbacks::SignInHandler onSignedIn) {
    // The slot holds one receiver: a second sign-in started before the first has reported takes
    // over its answer.
    HostCallbacks::getInstance().setSignInHandler(std::move(onSignedIn));
    HostMethods::call(HostMethods::kDoFBLogin);
}

void doFBLogoutJNI() {
    HostMethods::call(HostMethods::kDoFBLogout);
}

void fbShareJNI(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f) {
    // The six texts are passed on in the order given; as all have the same type, a swapped pair
    // would go unnoticed by the compiler.
    HostMethods::call(HostMethods::kTriggerFacebook,
                      {JniValue(a), JniValue(b), JniValue(c), JniValue(d), JniValue(e), JniValue(f)});
}

void setUserAgentJNI(const char* agent) {
    HostMethods::call(HostMethods::kDoSetUserAgent, {JniValue(agent)});
}
