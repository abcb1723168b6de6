/*
 * Plays one URI at a time through a GStreamer playbin and reports state changes to a listener.
 * Commands mostly start a change whose outcome comes as a bus message, so pollEvents() has to be
 * called regularly. m_phase decides which commands and messages count: a source goes from
 * Preparing to Playing or Paused and ends in Finished or Idle. A lost stream waits in
 * Reconnecting, with m_reconnect keeping its position and tries. aboutToFinish() runs on a
 * streaming thread, so the next source is shared under m_nextLock.
 */
#include "desktop/media/GstMediaPlayer.h"

#include <gst/gst.h>

#include <algorithm>

#include "desktop/media/GStreamerRuntime.h"
#include "desktop/media/VideoFrameSink.h"
#include "engine/base/Log.h"

namespace desktop {
namespace {

// playbin's "flags" bits: render video, render audio, software volume.
constexpr unsigned kPlayVideo = 1u << 0;
constexpr unsigned kPlayAudio = 1u << 1;
constexpr unsigned kSoftVolume = 1u << 4;

// The new element has a floating reference, so the playbin it is set on becomes its owner. Null
// when fakesink cannot be made.
GstElement* makeNullSink() {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink) {
        // Discards at the media's own pace, so positions and the end come as they would audibly.
        g_object_set(sink, "sync", TRUE, nullptr);
    }
    return sink;
}

// Rounds to the nearest second, for lengths: 2.5 s gives 3 and 2.4 s gives 2. Positions are cut
// down instead.
int roundedSeconds(gint64 nanoseconds) {
    return static_cast<int>((nanoseconds + GST_SECOND / 2) / GST_SECOND);
}

// A source that answered with an HTTP status failed at the server (an error); one that never got
// an answer failed to reach it (a connection error). Everything else is a plain error.
PlayerState classifyError(GstMessage* message, const GError* error) {
    // The details belong to the message and may be null, so nothing is freed here and the lookup
    // is guarded.
    const GstStructure* details = nullptr;
    gst_message_parse_error_details(message, &details);
    guint httpStatus = 0;
    bool hasHttpStatus = details && gst_structure_get_uint(details, "http-status-code", &httpStatus);
    // HTTP statuses start at 100. A 404 is thus a plain error even when the source also gives an
    // open-read code that would otherwise count as unreachable.
    if (hasHttpStatus && httpStatus >= 100) {
        return PlayerState::Error;
    }
    bool unreachable =
        error->domain == GST_RESOURCE_ERROR &&
        (error->code == GST_RESOURCE_ERROR_OPEN_READ || error->code == GST_RESOURCE_ERROR_READ ||
         error->code == GST_RESOURCE_ERROR_OPEN_READ_WRITE);
    return unreachable ? PlayerState::ConnectionError : PlayerState::Error;
}

}  // namespace

GstMediaPlayer::GstMediaPlayer(MediaPlayerListener& listener, AudioOutput audio, VideoOutput video,
                               VideoFrameSink* frames, ReconnectPolicy reconnect)
    : m_listener(listener), m_policy(reconnect) {
    ensureGStreamer();
    m_playbin = gst_element_factory_make("playbin", nullptr);
    // The object stays usable without a playbin: setDataSource() reports an error, while stop()
    // and setVolume() do nothing.
    if (!m_playbin) {
        engine::log("[media] playbin is missing: install the GStreamer base plugins");
        return;
    }
    // A new element's reference is floating; sinking it makes it this object's own, given back in
    // the destructor.
    gst_object_ref_sink(m_playbin);
    m_bus = gst_element_get_bus(m_playbin);

    // These flags replace playbin's defaults, so anything not listed, such as subtitles, stays
    // off.
    unsigned flags = kPlayAudio | kSoftVolume;
    if (audio == AudioOutput::Null) {
        g_object_set(m_playbin, "audio-sink", makeNullSink(), nullptr);
    }
    // Frames without a usable frame sink falls back to the null sink: the video runs at its pace
    // but is not shown. With None the video flag stays off.
    if (video != VideoOutput::None) {
        // Never playbin's own choice of video output: that would open a window of its own.
        GstElement* videoSink =
            video == VideoOutput::Frames && frames && frames->element() ? frames->element() : makeNullSink();
        flags |= kPlayVideo;
        g_object_set(m_playbin, "video-sink", videoSink, nullptr);
    }
    g_object_set(m_playbin, "flags", flags, nullptr);
    g_signal_connect(m_playbin, "about-to-finish", G_CALLBACK(&GstMediaPlayer::aboutToFinish), this);
}

GstMediaPlayer::~GstMediaPlayer() {
    if (m_playbin) {
        // Going to NULL stops the streaming threads, so aboutToFinish() cannot run on a destroyed
        // player. GStreamer also requires this state before the last reference goes.
        gst_element_set_state(m_playbin, GST_STATE_NULL);
        gst_object_unref(m_bus);
        gst_object_unref(m_playbin);
    }
}

// If the gapless handover already started this very source, the running stream is kept and just
// reported as Playing. Any other request tears the pipeline down and opens the source afresh.
void GstMediaPlayer::setDataSource(const std::string& uri) {
    setNextDataSource(std::string());
    const bool alreadyPlaying =
        !m_handedOverUri.empty() && uri == m_handedOverUri && m_phase == Phase::Playing;
    // The handover answers one request only; asking for the same source again restarts it.
    m_handedOverUri.clear();
    if (alreadyPlaying) {
        // The handover set the length to -1, unknown, so it is asked for again before the report.
        gint64 duration = 0;
        if (gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &duration) && duration > 0) {
            m_durationSeconds = roundedSeconds(duration);
        }
        m_listener.mediaPlayerReported(PlayerState::Playing, m_durationSeconds);
        return;
    }
    // Forgets the tries made for the previous source; otherwise handlePrepared() would take this
    // opening for a reconnect and seek to the old position.
    m_reconnect = Reconnect();
    m_uri = uri;
    if (!m_playbin) {
        m_listener.mediaPlayerReported(PlayerState::Error, 0);
        return;
    }
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    // This has to follow the NULL state, because a running pipeline could post more messages after
    // the flush.
    dropPendingMessages();
    if (!gst_uri_is_valid(uri.c_str())) {
        engine::log("[media] not an address: %s", uri.c_str());
        m_phase = Phase::Idle;
        m_listener.mediaPlayerReported(PlayerState::Error, 0);
        return;
    }
    open(uri);
}

// Serves first openings and reconnect tries alike; both callers come with the pipeline in NULL.
// PAUSED makes playbin load the source, and ASYNC_DONE then leads to handlePrepared().
void GstMediaPlayer::open(const std::string& uri) {
    m_durationSeconds = -1;
    m_seekPending = false;
    g_object_set(m_playbin, "uri", uri.c_str(), nullptr);
    m_phase = Phase::Preparing;
    gst_element_set_state(m_playbin, GST_STATE_PAUSED);
}

// An empty string withdraws the next source. Clearing the flag as well keeps a later stream start
// from passing for a handover.
void GstMediaPlayer::setNextDataSource(const std::string& uri) {
    std::lock_guard<std::mutex> guard(m_nextLock);
    m_nextUri = uri;
    m_handOverQueued = false;
}

void GstMediaPlayer::aboutToFinish(GstElement* playbin, void* self) {
    // playbin asks for the next source on its streaming thread; set now, it follows without a
    // gap, and its start comes as a stream-start message on the bus.
    auto* player = static_cast<GstMediaPlayer*>(self);
    std::lock_guard<std::mutex> guard(player->m_nextLock);
    // With no next source the song runs out and ends with an end-of-stream message instead.
    if (!player->m_nextUri.empty()) {
        g_object_set(playbin, "uri", player->m_nextUri.c_str(), nullptr);
        // Tells handleStreamStart() that the coming stream start is a handover, since an ordinary
        // opening posts that message too.
        player->m_handOverQueued = true;
    }
}

// The result is borrowed: callers must not unref it or keep it beyond this player. Null without a
// playbin or an audio sink.
GstElement* GstMediaPlayer::audioSink() const {
    GstElement* sink = nullptr;
    if (m_playbin) {
        g_object_get(m_playbin, "audio-sink", &sink, nullptr);
        if (sink) {
            gst_object_unref(sink);  // the pipeline keeps its own reference
        }
    }
    return sink;
}

// Only resumes a paused source. A new one starts by itself in handlePrepared(), so this does
// nothing while it is Preparing. Neither this nor pause() reports to the listener.
void GstMediaPlayer::start() {
    if (m_phase == Phase::Paused) {
        m_phase = Phase::Playing;
        gst_element_set_state(m_playbin, GST_STATE_PLAYING);
    }
}

void GstMediaPlayer::pause() {
    if (m_phase == Phase::Playing) {
        m_phase = Phase::Paused;
        gst_element_set_state(m_playbin, GST_STATE_PAUSED);
    }
}

// Works in any phase and tells the listener nothing. Leaving Reconnecting here also ends the
// tries, since pollEvents() starts them in that phase alone.
void GstMediaPlayer::stop() {
    if (!m_playbin) {
        return;
    }
    setNextDataSource(std::string());
    m_handedOverUri.clear();
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    dropPendingMessages();
    m_phase = Phase::Idle;
    m_seekPending = false;
    m_reconnect = Reconnect();
}

void GstMediaPlayer::seekTo(int seconds) {
    if (m_phase != Phase::Playing && m_phase != Phase::Paused) {
        return;
    }
    // The target is kept within the song: -5 becomes 0, and 500 in a 200 s song becomes its end.
    // If the length is unknown there is no upper limit.
    gint64 target = static_cast<gint64>(std::max(seconds, 0)) * GST_SECOND;
    gint64 duration = 0;
    if (gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &duration) && duration > 0) {
        target = std::min(target, duration);
    }
    // Flushing drops what is already buffered, so the jump is heard at once; accurate seeking
    // lands on the asked time and not on a nearby keyframe.
    auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, flags, target)) {
        // The listener hears of the seek when ASYNC_DONE arrives; a refused seek is only logged.
        m_seekPending = true;
    } else {
        engine::log("[media] cannot seek to %d s in %s", seconds, m_uri.c_str());
    }
}

int GstMediaPlayer::positionSeconds() const {
    // The phase covers the wait before the first try, the count covers the tries themselves, when
    // the pipeline's own position would not yet be the song's.
    if (m_reconnect.triesMade > 0 || m_phase == Phase::Reconnecting) {
        return static_cast<int>(m_reconnect.resumeAt / GST_SECOND);  // where the song will go on
    }
    if (m_phase != Phase::Playing && m_phase != Phase::Paused) {
        return 0;
    }
    gint64 position = 0;
    if (!gst_element_query_position(m_playbin, GST_FORMAT_TIME, &position) || position < 0) {
        return 0;
    }
    return static_cast<int>(position / GST_SECOND);
}

void GstMediaPlayer::setVolume(double fraction) {
    if (m_playbin) {
        g_object_set(m_playbin, "volume", std::clamp(fraction, 0.0, 1.0), nullptr);
    }
}

// Waits at most the given time for a first message, then handles whatever else is queued without
// waiting. The listener is called from in here.
void GstMediaPlayer::pollEvents(std::chrono::milliseconds wait) {
    if (!m_bus) {
        return;
    }
    GstClockTime timeout = static_cast<GstClockTime>(wait.count()) * GST_MSECOND;
    while (GstMessage* message = gst_bus_timed_pop(m_bus, timeout)) {
        handleMessage(message);
        // The popped message is held by this loop, so it stays valid even if handling it flushes
        // the bus.
        gst_message_unref(message);
        timeout = 0;
    }
    // Tries are timed by polling: one begins at the first poll after its time has come.
    if (m_phase == Phase::Reconnecting && std::chrono::steady_clock::now() >= m_reconnect.nextTry) {
        tryReconnect();
    }
}

void GstMediaPlayer::handleMessage(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
        // ASYNC_DONE says only that a state change or seek has settled; the phase and flags tell
        // which. If none of them fits, as after a plain pause, it is ignored.
        case GST_MESSAGE_ASYNC_DONE:
            if (m_phase == Phase::Preparing) {
                handlePrepared();
            } else if (m_reconnect.landing) {
                finishReconnect();  // back at the position the lost stream had reached
            } else if (m_seekPending) {
                m_seekPending = false;
                m_listener.mediaPlayerReported(PlayerState::Playing, m_durationSeconds);
            }
            break;
        case GST_MESSAGE_DURATION_CHANGED: {
            gint64 duration = 0;
            if (gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &duration) && duration > 0) {
                // The new length is not reported by itself; it goes out with the next report that
                // carries one.
                m_durationSeconds = roundedSeconds(duration);
            }
            break;
        }
        case GST_MESSAGE_EOS:
            if (m_phase == Phase::Playing || m_phase == Phase::Paused) {
                // In Finished, start(), pause() and seekTo() do nothing until a new source is set.
                m_phase = Phase::Finished;
                m_listener.mediaPlayerReported(PlayerState::Stopped, 0);
            }
            break;
        case GST_MESSAGE_ERROR:
            handleError(message);
            break;
        case GST_MESSAGE_STREAM_START:
            handleStreamStart();
            break;
        default:
            break;
    }
}

// Reached when a source has loaded, on a first opening or a reconnect try. The length stays -1
// when the pipeline cannot tell it.
void GstMediaPlayer::handlePrepared() {
    gint64 duration = 0;
    m_durationSeconds = gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &duration) && duration > 0
                            ? roundedSeconds(duration)
                            : -1;
    if (m_reconnect.triesMade > 0) {
        // A lost stream reached again: it lands where it was, then plays or stays paused.
        m_phase = m_reconnect.resumePlaying ? Phase::Playing : Phase::Paused;
        auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
        // A position of 0 needs no seek. When a seek is under way its ASYNC_DONE finishes the
        // reconnect; otherwise that happens right below.
        m_reconnect.landing =
            m_reconnect.resumeAt > 0 &&
            gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, flags, m_reconnect.resumeAt);
        if (m_reconnect.resumePlaying) {
            gst_element_set_state(m_playbin, GST_STATE_PLAYING);
        }
        if (!m_reconnect.landing) {
            finishReconnect();
        }
        return;
    }
    m_phase = Phase::Playing;
    gst_element_set_state(m_playbin, GST_STATE_PLAYING);
    m_listener.mediaPlayerReported(PlayerState::Playing, m_durationSeconds);
}

void GstMediaPlayer::handleStreamStart() {
    bool handedOver = false;
    std::string next;
    {
        // The values are copied and the lock released before the listener is called: it may set a
        // source from its callback, which takes the same lock.
        std::lock_guard<std::mutex> guard(m_nextLock);
        handedOver = m_handOverQueued;
        next = m_nextUri;
        m_handOverQueued = false;
        m_nextUri.clear();
    }
    if (!handedOver || m_phase != Phase::Playing) {
        return;
    }
    // The song ended and the next one already plays: the listener hears the end, and its
    // request for the next source finds it running.
    m_uri = next;
    // Noted before the report, so that a setDataSource() made inside the callback already
    // recognises the running source.
    m_handedOverUri = next;
    m_durationSeconds = -1;
    m_listener.mediaPlayerReported(PlayerState::Stopped, 0);
}

void GstMediaPlayer::handleError(GstMessage* message) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    PlayerState state = classifyError(message, error);
    engine::log("[media] %s: %s", m_uri.c_str(), error ? error->message : "error");
    g_clear_error(&error);
    g_free(debug);
    const bool wasRunning = m_phase == Phase::Playing || m_phase == Phase::Paused;
    gint64 position = 0;
    // The position must be read before the pipeline goes to NULL, where it is lost. During a try
    // it is not asked for, because m_reconnect already holds the place to resume.
    if (wasRunning && m_reconnect.triesMade == 0 &&
        (!gst_element_query_position(m_playbin, GST_FORMAT_TIME, &position) || position < 0)) {
        position = 0;
    }
    const bool playing = m_phase == Phase::Playing;
    // The pipeline is useless after an error; a new source starts from scratch.
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    dropPendingMessages();
    m_phase = Phase::Idle;
    m_seekPending = false;
    setNextDataSource(std::string());
    m_handedOverUri.clear();
    if (m_reconnect.triesMade > 0) {
        // Any failure of a try (the connection, or the stream breaking off as it lands) leaves
        // the next try; after the last one the stream is given up as unreachable.
        if (m_reconnect.triesMade < m_policy.attempts) {
            scheduleNextTry();
            return;
        }
        state = PlayerState::ConnectionError;
    } else if (state == PlayerState::ConnectionError && m_policy.attempts > 0 && wasRunning) {
        // Only a stream that was playing or paused is reached for again; a source that fails while
        // first loading is reported at once.
        startReconnect(position, playing);
        return;
    }
    m_reconnect = Reconnect();
    m_listener.mediaPlayerReported(state, 0);
}

// The position is in nanoseconds. The listener hears Reconnecting once; failed tries in between
// stay silent until the stream is back or given up.
void GstMediaPlayer::startReconnect(std::int64_t position, bool playing) {
    m_reconnect = Reconnect();
    m_reconnect.resumeAt = position;
    m_reconnect.resumePlaying = playing;
    // Set up before the report, so a stop() or new source from the listener's callback is not
    // overwritten.
    scheduleNextTry();
    engine::log("[media] stream lost at %d s, reaching it again", static_cast<int>(position / GST_SECOND));
    m_listener.mediaPlayerReported(PlayerState::Reconnecting, 0);
}

void GstMediaPlayer::scheduleNextTry() {
    m_phase = Phase::Reconnecting;
    m_reconnect.landing = false;
    // The wait doubles with each try: a first wait of 1 s is followed by 2 s and 4 s, each counted
    // from the failure before it.
    m_reconnect.nextTry =
        std::chrono::steady_clock::now() + m_policy.firstWait * (1 << m_reconnect.triesMade);
}

void GstMediaPlayer::finishReconnect() {
    // A stream lost while paused is back, and still paused.
    const PlayerState state = m_reconnect.resumePlaying ? PlayerState::Playing : PlayerState::Paused;
    // Cleared before the report, so that positionSeconds() asks the pipeline again; the state was
    // taken first because this wipes it.
    m_reconnect = Reconnect();
    m_listener.mediaPlayerReported(state, m_durationSeconds);
}

void GstMediaPlayer::tryReconnect() {
    // Counted before opening, because handlePrepared() and handleError() know a try by a count
    // above 0.
    ++m_reconnect.triesMade;
    open(m_uri);
}

void GstMediaPlayer::dropPendingMessages() {
    // Messages of the source that was just torn down must not reach the listener as if they
    // came from the next one.
    gst_bus_set_flushing(m_bus, TRUE);
    // A bus left flushing would throw away the next source's messages as well.
    gst_bus_set_flushing(m_bus, FALSE);
}

}  // namespace desktop
