#pragma once

#include <string>
#include <vector>

#include "desktop/frontend/InputRouter.h"
#include "desktop/media/GstMediaPlayer.h"

namespace desktop {

class VideoFrameSink;

// The host's media service: the music player and the video player (each a GstMediaPlayer), the
// list of videos the screens hand over, and the player's own volume. Reports go to the core's
// entry points: playing with the duration, the end, errors and connection errors of the music
// player with their state codes, each new playing second, "video finished" at the end of a
// video, and the volume when the volume keys change it. Times are in seconds.
class MediaHost : public VolumeKeyListener, public BackKeyInterceptor {
public:
    static constexpr int kMaxVolume = 15;  // the steps of a phone's music volume
    static constexpr int kInitialVolume = 10;

    struct Video {
        std::string imageUrl;
        std::string streamUrl;
        std::string name;
        std::string singer;
    };

    // Video frames go to `videoFrames` (owned by the caller, outliving this) or, without one,
    // are discarded at the video's pace.
    MediaHost(GstMediaPlayer::AudioOutput audio, VideoFrameSink* videoFrames);

    void setDataSource(const std::string& url, bool isAudio);
    void setNextDataSource(const std::string& url);  // the song after the current one
    void start();
    void pause();
    void seekTo(int seconds);
    int positionSeconds() const;
    void addVideo(Video video);
    int volume() const { return m_volume; }
    void setVolume(int volume);  // clamped to 0..kMaxVolume, applied to both players

    const std::vector<Video>& videoList() const { return m_videos; }
    bool isVideoShowing() const { return m_videoShowing; }

    void volumeKeyPressed(int steps) override;  // the new volume reaches the core too
    bool interceptBackKey() override;           // closes a showing video as if it had ended

    // Every frame, on the engine's thread: hands the players' news to the core.
    void update();

private:
    // Routes one player's reports back to the host.
    class Reports : public MediaPlayerListener {
    public:
        Reports(MediaHost& host, bool video) : m_host(host), m_video(video) {}
        void mediaPlayerReported(PlayerState state, int durationSeconds) override;

    private:
        MediaHost& m_host;
        bool m_video;
    };

    void musicReported(PlayerState state, int durationSeconds);
    void videoReported(PlayerState state);
    void finishVideo();

    Reports m_musicReports{*this, false};
    Reports m_videoReports{*this, true};
    GstMediaPlayer m_music;
    GstMediaPlayer m_video;
    VideoFrameSink* m_videoFrames;  // not owned
    std::vector<Video> m_videos;
    bool m_videoListComplete = false;  // a video was started from the list: the next one starts anew
    bool m_videoShowing = false;
    int m_lastReportedSecond = -1;
    int m_volume = kInitialVolume;
};

}  // namespace desktop
