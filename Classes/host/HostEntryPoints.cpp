/*
 * Carries the host's reports from the calling thread to the engine's. Slot handlers and the token
 * hook are copied at the moment of the call and travel inside the posted task together with the
 * values. The notification text is the exception: it is produced on the calling thread and
 * returned directly.
 */
#include "host/HostEntryPoints.h"

#include <mutex>

#include "engine/base/Utf8.h"
#include "engine/scene/Director.h"
#include "host/HostCallbacks.h"

namespace HostEntryPoints {
namespace {

// The hooks are installed on the engine's thread and read from host threads.
std::mutex s_hooksMutex;
NotificationInfoProvider s_notificationInfoProvider;
PushTokenReceiver s_pushTokenReceiver;

// The hook as installed now, for any thread.
template <class Hook>
Hook installed(const Hook& hook) {
    // The hook comes in by reference so that it is copied only once the lock is held; passed by
    // value, it would be copied before.
    std::lock_guard<std::mutex> lock(s_hooksMutex);
    return hook;
}

void onEngineThread(std::function<void()> task) {
    engine::Director::getInstance()->postToEngineThread(std::move(task));
}

// The longest prefix of at most maxBytes bytes that does not end inside a UTF-8 sequence.
std::string cutAtCharacter(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text;
    }
    // With maxBytes 4, "abcé" has 5 bytes and the cut falls inside the two-byte "é", so the cut
    // moves back to 3 and "abc" remains.
    return text.substr(0, engine::utf8CharacterStart(text, maxBytes));
}

}  // namespace

void nativeGetVolume(int volume) {
    // The capture is evaluated here, on the host's thread, not when the task runs.
    onEngineThread([receiver = HostCallbacks::getInstance().volumeHandler(), volume] { receiver(volume); });
}

void nativeMediaPlayerPreparedDone(int first, int second) {
    onEngineThread([receiver = HostCallbacks::getInstance().preparedHandler(), first, second] {
        receiver(first, second);
    });
}

void nativeMediaCurrentTime(int seconds) {
    onEngineThread([receiver = HostCallbacks::getInstance().timeHandler(), seconds] { receiver(seconds); });
}

void nativeFBLoginUserData(bool success, const std::string& first, const std::string& second) {
    // Both texts are captured as copies, since the references may be gone when the task runs.
    onEngineThread([receiver = HostCallbacks::getInstance().signInHandler(), success, first, second] {
        receiver(success, first, second);
    });
}

void setNotificationInfoProvider(NotificationInfoProvider provider) {
    std::lock_guard<std::mutex> lock(s_hooksMutex);
    s_notificationInfoProvider = std::move(provider);
}

std::string nativeGetNotificationInfo() {
    NotificationInfoProvider provider = installed(s_notificationInfoProvider);
    // The provider runs after the lock is released, so it may itself use the hook setters.
    return provider ? cutAtCharacter(provider(), kNotificationInfoMaxBytes) : "";
}

void setPushTokenReceiver(PushTokenReceiver receiver) {
    std::lock_guard<std::mutex> lock(s_hooksMutex);
    s_pushTokenReceiver = std::move(receiver);
}

void nativePushNotificationObtainDeviceToken(const std::string& token) {
    PushTokenReceiver receiver = installed(s_pushTokenReceiver);
    // Calling an empty std::function throws, so no task is posted without a receiver.
    if (receiver) {
        onEngineThread([receiver, token] { receiver(token); });
    }
}

bool nativeWebViewShouldStartLoadWithRequest(const std::string&, int) {
    return true;
}

void nativeWebViewDidStartLoad(int) {}

void nativeWebViewDidFinishLoad(int) {}

void nativeWebViewDidSFailLoadWithError(int, const std::string&) {}

}  // namespace HostEntryPoints
