#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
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
    // prepared and started, again when a seek has landed and when a lost stream plays again
    // (Paused when it was lost while paused);
    // Stopped at the end of the media (also when the next source took over without a gap);
    // Reconnecting when a playing stream is lost; Error or ConnectionError (with 0) when the
    // source cannot be played or a lost stream cannot be reached again.
    virtual void mediaPlayerReported(PlayerState state, int durationSeconds) = 0;
};

// How a lost stream is reached again: `attempts` tries, the first after `firstWait`, each
// following one after twice the wait before it.
struct ReconnectPolicy {
    int attempts = 3;
    std::chrono::milliseconds firstWait{500};
};

// One source at a time on GStreamer's playbin: prepares an address, starts it as soon as it is
// prepared, pauses, resumes and seeks, and answers the position. Audio goes to the desktop's
// sound output or, in a headless run, to a sink that discards it at the media's own pace.
// A stream lost while it plays is reached again a few times, with growing waits, from the
// position it had reached. The next source, when told, is opened as the current one is about to
// finish, so that it follows without a gap.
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
                   VideoFrameSink* frames = nullptr, ReconnectPolicy reconnect = ReconnectPolicy());
    ~GstMediaPlayer();
    GstMediaPlayer(const GstMediaPlayer&) = delete;
    GstMediaPlayer& operator=(const GstMediaPlayer&) = delete;

    // Drops the current source and prepares this one; the listener hears Playing when it runs.
    // The source that the player has just moved on to without a gap is not started again: the
    // listener hears Playing at once.
    void setDataSource(const std::string& uri);
    // The source to move on to when the current one ends ("" for none); cleared by
    // setDataSource().
    void setNextDataSource(const std::string& uri);
    void start();
    void pause();
    void stop();
    // Lands on the position in seconds, clamped to the media; only once the source is prepared.
    void seekTo(int seconds);

    int positionSeconds() const;  // 0 while nothing is prepared
    int durationSeconds() const { return m_durationSeconds; }
    bool isPlaying() const { return m_phase == Phase::Playing && m_reconnect.triesMade == 0; }
    // Between the loss of a playing stream and its playing again, or the last failed try.
    bool isReconnecting() const { return m_phase == Phase::Reconnecting || m_reconnect.triesMade > 0; }
    const std::string& uri() const { return m_uri; }
    // The element the audio ends in (owned by the pipeline), for measurements of its timing.
    GstElement* audioSink() const;

    void setVolume(double fraction);  // 0 silent .. 1 full

    // Handles the pipeline's pending messages on the calling thread, waiting up to `wait` for
    // the first one; the engine's frame loop calls it every frame with no wait.
    void pollEvents(std::chrono::milliseconds wait = std::chrono::milliseconds(0));

private:
    enum class Phase { Idle, Preparing, Playing, Paused, Finished, Reconnecting };

    // Where a lost stream stands: how many tries are left, when the next one goes, and where and
    // how it resumes.
    struct Reconnect {
        int triesMade = 0;
        std::chrono::steady_clock::time_point nextTry;
        std::int64_t resumeAt = 0;  // nanoseconds
        bool resumePlaying = true;
        bool landing = false;  // the stream is prepared again; the seek to resumeAt is under way
    };

    static void aboutToFinish(GstElement* playbin, void* self);  // streaming thread
    void handleMessage(GstMessage* message);
    void handlePrepared();
    void handleError(GstMessage* message);
    void handleStreamStart();
    void startReconnect(std::int64_t position, bool playing);
    void tryReconnect();
    void finishReconnect();
    void scheduleNextTry();
    void open(const std::string& uri);
    void dropPendingMessages();

    MediaPlayerListener& m_listener;
    const ReconnectPolicy m_policy;
    GstElement* m_playbin = nullptr;  // owned
    GstBus* m_bus = nullptr;          // owned
    std::string m_uri;
    Phase m_phase = Phase::Idle;
    bool m_seekPending = false;  // a flushing seek is under way; its end is reported as Playing
    int m_durationSeconds = -1;
    Reconnect m_reconnect;
    // The next source: given on this thread, taken by playbin's streaming thread near the end.
    std::mutex m_nextLock;
    std::string m_nextUri;
    bool m_handOverQueued = false;  // the streaming thread has handed m_nextUri to playbin
    // The source the player moved on to without a gap, until the listener asks for it.
    std::string m_handedOverUri;
};

}  // namespace desktop
