#pragma once

#include <chrono>
#include <string>

#include "desktop/media/PlayerState.h"

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace desktop {

class VideoFrameSink;

// Receives what the player has to report, on the thread that calls GstMediaPlayer::pollEvents.
class MediaPlayerListener {
public:
    virtual ~MediaPlayerListener() = default;
    // Playing with the duration in seconds (-1 when the source does not tell) once a source is
    // prepared and started, and again when a seek has landed; Stopped at the end of the media;
    // Error or ConnectionError (with 0) when the source cannot be played.
    virtual void mediaPlayerReported(PlayerState state, int durationSeconds) = 0;
};

// One source at a time on GStreamer's playbin: prepares an address, starts it as soon as it is
// prepared, pauses, resumes and seeks, and answers the position. Audio goes to the desktop's
// sound output or, in a headless run, to a sink that discards it at the media's own pace.
class GstMediaPlayer {
public:
    enum class AudioOutput { Device, Null };
    enum class VideoOutput {
        None,    // audio only: a video track is ignored
        Null,    // decoded and discarded at the media's pace
        Frames,  // decoded into the frame sink given to the constructor
    };

    // The frame sink, when given, is owned by the caller and outlives the player.
    GstMediaPlayer(MediaPlayerListener& listener, AudioOutput audio, VideoOutput video,
                   VideoFrameSink* frames = nullptr);
    ~GstMediaPlayer();
    GstMediaPlayer(const GstMediaPlayer&) = delete;
    GstMediaPlayer& operator=(const GstMediaPlayer&) = delete;

    // Drops the current source and prepares this one; the listener hears Playing when it runs.
    void setDataSource(const std::string& uri);
    void start();
    void pause();
    void stop();
    // Lands on the position in seconds, clamped to the media; only once the source is prepared.
    void seekTo(int seconds);

    int positionSeconds() const;  // 0 while nothing is prepared
    int durationSeconds() const { return m_durationSeconds; }
    bool isPlaying() const { return m_phase == Phase::Playing; }
    const std::string& uri() const { return m_uri; }

    void setVolume(double fraction);  // 0 silent .. 1 full

    // Handles the pipeline's pending messages on the calling thread, waiting up to `wait` for
    // the first one; the engine's frame loop calls it every frame with no wait.
    void pollEvents(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

private:
    enum class Phase { Idle, Preparing, Playing, Paused, Finished };

    void handleMessage(GstMessage* message);
    void handlePrepared();
    void handleError(GstMessage* message);
    void dropPendingMessages();

    MediaPlayerListener& m_listener;
    GstElement* m_playbin = nullptr;  // owned
    GstBus* m_bus = nullptr;          // owned
    std::string m_uri;
    Phase m_phase = Phase::Idle;
    bool m_seekPending = false;  // a flushing seek is under way; its end is reported as Playing
    int m_durationSeconds = -1;
};

}  // namespace desktop
