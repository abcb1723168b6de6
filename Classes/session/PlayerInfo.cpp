/*
 * Passes playback commands straight on to the host bridge and holds no state of its own, so the
 * order of calls and the range of a seek are up to the caller and the host.
 */
#include "session/PlayerInfo.h"

#include "host/JNIObject.h"

namespace PlayerInfo {

void setMediaPlayerDataSource(const std::string& url, bool isAudio, bool flag) {
    setMediaPlayerDataSourceJNI(url.c_str(), isAudio, flag);
}

void setNextMediaPlayerDataSource(const std::string& url) {
    setNextMediaPlayerDataSourceJNI(url.c_str());
}

void startMediaPlayer() {
    startMediaPlayerJNI();
}

void pauseMediaPlayer() {
    pauseMediaPlayerJNI();
}

void setSeekTime(int seconds) {
    setSeekTimeJNI(seconds);
}

void setMediaPlayerPreparedDoneCallback(HostCallbacks::PreparedHandler prepared,
                                        HostCallbacks::TimeHandler currentTime) {
    // Both receivers arrive by value and are moved on, so this layer keeps no copy of them.
    setMediaPlayerPreparedDoneCallbackJNI(std::move(prepared), std::move(currentTime));
}

void sentVideoList(const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
    sentVideoListJNI(a.c_str(), b.c_str(), c.c_str(), d.c_str());
}

}  // namespace PlayerInfo
