#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "framework/TSingleton.h"
#include "host/DeviceInfo.h"
#include "session/PlayerInfo.h"

// The one controller through which the screens play media and ask the device: it hands stream
// addresses (with the signed-in user's id in them) to the host's media player, starts, pauses
// and seeks it, forwards video lists, reads the volume, and keeps the stretch correction of the
// design resolution and the flags that make screens reload after a sign-in. Times are seconds.
class UserInfo : public engine::Node, public TSingleton<UserInfo> {
public:
    static constexpr float kDesignWidth = 640;
    static constexpr float kDesignHeight = 960;

    UserInfo();

    // Sync time on, the device's IMEI and user agent into the session store and the agent to the
    // host, the tablet question decided, and the adjust size taken from the frame. Returns true.
    bool Initialize();

    // Plays an address: for audio the mini player is told a song is loading; sync time goes
    // off; a "cuid=" item after the start of the address gets the session's channel user id.
    void setMediaPlayerDataSource(const std::string& url, bool isAudio);
    // The song that follows the current one ("" for none), with the same user id put in, so
    // that the host can open it before it is needed.
    void setNextMediaPlayerDataSource(const std::string& url);
    void startMediaPlayer() { PlayerInfo::startMediaPlayer(); }
    void pauseMediaPlayer() { PlayerInfo::pauseMediaPlayer(); }
    void setSeekTime(int seconds) { PlayerInfo::setSeekTime(seconds); }
    // The player node's receivers: prepared (state, duration in seconds) and the position in seconds.
    template <class T>
    void setMediaPlayerPreparedDoneCallback(T* target, void (T::*prepared)(int, int),
                                            void (T::*currentTime)(int)) {
        PlayerInfo::setMediaPlayerPreparedDoneCallback(HostCallbacks::PreparedHandler(target, prepared),
                                                       HostCallbacks::TimeHandler(target, currentTime));
    }
    void sentVideoList(const std::string& a, const std::string& b, const std::string& c,
                       const std::string& d) {
        PlayerInfo::sentVideoList(a, b, c, d);
    }

    // Device requests.
    template <class T>
    int getNowVolume(T* target, void (T::*callback)(int)) {
        return DeviceInfo::getNowVolume(target, callback);
    }
    int getMaxVolume() { return DeviceInfo::getMaxVolume(); }
    void exitApplication() { DeviceInfo::exitApplication(); }
    std::string getStringWithEllipsis(const std::string& text, int width, int fontSize, bool flag) {
        return DeviceInfo::getStringWithEllipsis(text, width, fontSize, flag);
    }
    // Correction factors (x, y) for labels in pop-ups on a frame whose aspect differs from the design's.
    engine::Point adjustSize() const { return m_adjustSize; }

    // The player's time display follows the host's reports; off whenever a new source is set.
    bool getSyncTime() const { return m_bSyncTime; }
    void setSyncTime(bool sync) { m_bSyncTime = sync; }
    bool getBackground() const { return m_bBackground; }
    void setBackground(bool background) { m_bBackground = background; }
    // A video was handed to the host last; the player clears it when the video finished.
    bool getVideoPlaying() const { return m_bVideoPlaying; }
    void setVideoPlaying(bool playing) { m_bVideoPlaying = playing; }

    // Set after a sign-in; the charts screen and the main scene read and clear them on entering.
    void setReloadBillboard(bool reload) { m_bReloadBillboard = reload; }
    bool isReloadBillboard() const { return m_bReloadBillboard; }
    void setReloadActivityAndRecommand(bool reload) { m_bReloadActivityAndRecommand = reload; }
    bool isReloadActivityAndRecommand() const { return m_bReloadActivityAndRecommand; }

private:
    bool m_bSyncTime = true;
    bool m_bBackground = false;
    bool m_bVideoPlaying = false;
    engine::Point m_adjustSize{1, 1};
    bool m_bReloadBillboard = false;
    bool m_bReloadActivityAndRecommand = false;
};
