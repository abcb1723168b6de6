#pragma once

#include <string>

#include "host/HostCallbacks.h"

// The thin layer between the playback controller and the host's media and video players: one
// host call each. Times are in seconds, the unit of the player node, both ways.
namespace PlayerInfo {

// `isAudio` false plays a video; `flag` is always true from the controller.
void setMediaPlayerDataSource(const std::string& url, bool isAudio, bool flag);
// The song after the current one ("" for none), which the host may open ahead of its start.
void setNextMediaPlayerDataSource(const std::string& url);
void startMediaPlayer();
void pauseMediaPlayer();
void setSeekTime(int seconds);
// Receivers of the host's reports: prepared (state, duration in seconds) and the position in seconds.
void setMediaPlayerPreparedDoneCallback(HostCallbacks::PreparedHandler prepared,
                                        HostCallbacks::TimeHandler currentTime);
void sentVideoList(const std::string& a, const std::string& b, const std::string& c, const std::string& d);

}  // namespace PlayerInfo
