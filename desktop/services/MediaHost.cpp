#include "desktop/services/MediaHost.h"

#include <algorithm>

#include "desktop/media/VideoFrameSink.h"
#include "engine/base/Log.h"
#include "host/HostEntryPoints.h"

namespace desktop {
namespace {

// The address without its query: the screens list a video by its stream reference, and the
// address that comes to be played carries the signed-in user's id in its query.
std::string withoutQuery(const std::string& url) {
    return url.substr(0, url.find('?'));
}

}  // namespace

MediaHost::MediaHost(GstMediaPlayer::AudioOutput audio, VideoFrameSink* videoFrames)
    : m_music(m_musicReports, audio, GstMediaPlayer::VideoOutput::None),
      m_video(m_videoReports, audio,
              videoFrames ? GstMediaPlayer::VideoOutput::Frames : GstMediaPlayer::VideoOutput::Null,
              videoFrames),
      m_videoFrames(videoFrames) {
    setVolume(m_volume);
}

void MediaHost::setDataSource(const std::string& url, bool isAudio) {
    if (isAudio) {
        m_lastReportedSecond = -1;
        m_music.setDataSource(url);
        return;
    }
    // The video player takes the screen and the sound, as a phone's video player does.
    m_music.pause();
    m_videoListComplete = true;
    m_videoShowing = true;
    if (m_videoFrames) {
        m_videoFrames->clear();
    }
    auto listed = std::find_if(m_videos.begin(), m_videos.end(), [&](const Video& video) {
        return withoutQuery(video.streamUrl) == withoutQuery(url);
    });
    engine::log("[video] playing %s",
                listed != m_videos.end() ? (listed->name + " / " + listed->singer).c_str() : url.c_str());
    m_video.setDataSource(url);
}

void MediaHost::setNextDataSource(const std::string& url) {
    m_music.setNextDataSource(url);
}

void MediaHost::start() {
    m_music.start();
}

void MediaHost::pause() {
    m_music.pause();
}

void MediaHost::seekTo(int seconds) {
    m_music.seekTo(seconds);
}

int MediaHost::positionSeconds() const {
    return m_music.positionSeconds();
}

void MediaHost::addVideo(Video video) {
    if (m_videoListComplete) {
        m_videos.clear();
        m_videoListComplete = false;
    }
    m_videos.push_back(std::move(video));
}

void MediaHost::setVolume(int volume) {
    m_volume = std::clamp(volume, 0, kMaxVolume);
    double fraction = static_cast<double>(m_volume) / kMaxVolume;
    m_music.setVolume(fraction);
    m_video.setVolume(fraction);
}

void MediaHost::volumeKeyPressed(int steps) {
    int before = m_volume;
    setVolume(m_volume + steps);
    if (m_volume != before) {
        HostEntryPoints::nativeGetVolume(m_volume);
    }
}

bool MediaHost::interceptBackKey() {
    if (!m_videoShowing) {
        return false;
    }
    m_video.stop();
    finishVideo();
    return true;
}

void MediaHost::update() {
    m_music.pollEvents();
    m_video.pollEvents();
    if (m_music.isPlaying()) {
        int second = m_music.positionSeconds();
        if (second != m_lastReportedSecond) {
            m_lastReportedSecond = second;
            HostEntryPoints::nativeMediaCurrentTime(second);
        }
    }
}

void MediaHost::Reports::mediaPlayerReported(PlayerState state, int durationSeconds) {
    if (m_video) {
        m_host.videoReported(state);
    } else {
        m_host.musicReported(state, durationSeconds);
    }
}

void MediaHost::musicReported(PlayerState state, int durationSeconds) {
    HostEntryPoints::nativeMediaPlayerPreparedDone(static_cast<int>(state), durationSeconds);
}

void MediaHost::videoReported(PlayerState state) {
    // A video that cannot play closes the video player as well: the music player's state is
    // not what failed, so the core only hears that the video is over.
    if (state == PlayerState::Stopped || state == PlayerState::Error ||
        state == PlayerState::ConnectionError) {
        finishVideo();
    }
}

void MediaHost::finishVideo() {
    m_videoShowing = false;
    if (m_videoFrames) {
        m_videoFrames->clear();
    }
    HostEntryPoints::nativeMediaPlayerPreparedDone(static_cast<int>(PlayerState::VideoFinished), 0);
}

}  // namespace desktop
