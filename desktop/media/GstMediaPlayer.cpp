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

GstElement* makeNullSink() {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink) {
        // Discards at the media's own pace, so positions and the end come as they would audibly.
        g_object_set(sink, "sync", TRUE, nullptr);
    }
    return sink;
}

int roundedSeconds(gint64 nanoseconds) {
    return static_cast<int>((nanoseconds + GST_SECOND / 2) / GST_SECOND);
}

// A source that answered with an HTTP status failed at the server (an error); one that never got
// an answer failed to reach it (a connection error). Everything else is a plain error.
PlayerState classifyError(GstMessage* message, const GError* error) {
    const GstStructure* details = nullptr;
    gst_message_parse_error_details(message, &details);
    guint httpStatus = 0;
    bool hasHttpStatus = details && gst_structure_get_uint(details, "http-status-code", &httpStatus);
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
                               VideoFrameSink* frames)
    : m_listener(listener) {
    ensureGStreamer();
    m_playbin = gst_element_factory_make("playbin", nullptr);
    if (!m_playbin) {
        engine::log("[media] playbin is missing: install the GStreamer base plugins");
        return;
    }
    gst_object_ref_sink(m_playbin);
    m_bus = gst_element_get_bus(m_playbin);

    unsigned flags = kPlayAudio | kSoftVolume;
    if (audio == AudioOutput::Null) {
        g_object_set(m_playbin, "audio-sink", makeNullSink(), nullptr);
    }
    if (video != VideoOutput::None) {
        // Never playbin's own choice of video output: that would open a window of its own.
        GstElement* videoSink =
            video == VideoOutput::Frames && frames && frames->element() ? frames->element() : makeNullSink();
        flags |= kPlayVideo;
        g_object_set(m_playbin, "video-sink", videoSink, nullptr);
    }
    g_object_set(m_playbin, "flags", flags, nullptr);
}

GstMediaPlayer::~GstMediaPlayer() {
    if (m_playbin) {
        gst_element_set_state(m_playbin, GST_STATE_NULL);
        gst_object_unref(m_bus);
        gst_object_unref(m_playbin);
    }
}

void GstMediaPlayer::setDataSource(const std::string& uri) {
    m_uri = uri;
    m_durationSeconds = -1;
    m_seekPending = false;
    if (!m_playbin) {
        m_listener.mediaPlayerReported(PlayerState::Error, 0);
        return;
    }
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    dropPendingMessages();
    if (!gst_uri_is_valid(uri.c_str())) {
        engine::log("[media] not an address: %s", uri.c_str());
        m_phase = Phase::Idle;
        m_listener.mediaPlayerReported(PlayerState::Error, 0);
        return;
    }
    g_object_set(m_playbin, "uri", uri.c_str(), nullptr);
    m_phase = Phase::Preparing;
    gst_element_set_state(m_playbin, GST_STATE_PAUSED);
}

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

void GstMediaPlayer::stop() {
    if (!m_playbin) {
        return;
    }
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    dropPendingMessages();
    m_phase = Phase::Idle;
    m_seekPending = false;
}

void GstMediaPlayer::seekTo(int seconds) {
    if (m_phase != Phase::Playing && m_phase != Phase::Paused) {
        return;
    }
    gint64 target = static_cast<gint64>(std::max(seconds, 0)) * GST_SECOND;
    gint64 duration = 0;
    if (gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &duration) && duration > 0) {
        target = std::min(target, duration);
    }
    auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (gst_element_seek_simple(m_playbin, GST_FORMAT_TIME, flags, target)) {
        m_seekPending = true;
    } else {
        engine::log("[media] cannot seek to %d s in %s", seconds, m_uri.c_str());
    }
}

int GstMediaPlayer::positionSeconds() const {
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

void GstMediaPlayer::pollEvents(std::chrono::milliseconds wait) {
    if (!m_bus) {
        return;
    }
    GstClockTime timeout = static_cast<GstClockTime>(wait.count()) * GST_MSECOND;
    while (GstMessage* message = gst_bus_timed_pop(m_bus, timeout)) {
        handleMessage(message);
        gst_message_unref(message);
        timeout = 0;
    }
}

void GstMediaPlayer::handleMessage(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ASYNC_DONE:
            if (m_phase == Phase::Preparing) {
                handlePrepared();
            } else if (m_seekPending) {
                m_seekPending = false;
                m_listener.mediaPlayerReported(PlayerState::Playing, m_durationSeconds);
            }
            break;
        case GST_MESSAGE_DURATION_CHANGED: {
            gint64 duration = 0;
            if (gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &duration) && duration > 0) {
                m_durationSeconds = roundedSeconds(duration);
            }
            break;
        }
        case GST_MESSAGE_EOS:
            if (m_phase == Phase::Playing || m_phase == Phase::Paused) {
                m_phase = Phase::Finished;
                m_listener.mediaPlayerReported(PlayerState::Stopped, 0);
            }
            break;
        case GST_MESSAGE_ERROR:
            handleError(message);
            break;
        default:
            break;
    }
}

void GstMediaPlayer::handlePrepared() {
    gint64 duration = 0;
    m_durationSeconds = gst_element_query_duration(m_playbin, GST_FORMAT_TIME, &duration) && duration > 0
                            ? roundedSeconds(duration)
                            : -1;
    m_phase = Phase::Playing;
    gst_element_set_state(m_playbin, GST_STATE_PLAYING);
    m_listener.mediaPlayerReported(PlayerState::Playing, m_durationSeconds);
}

void GstMediaPlayer::handleError(GstMessage* message) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    PlayerState state = classifyError(message, error);
    engine::log("[media] %s: %s", m_uri.c_str(), error ? error->message : "error");
    g_clear_error(&error);
    g_free(debug);
    // The pipeline is useless after an error; a new source starts from scratch.
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    dropPendingMessages();
    m_phase = Phase::Idle;
    m_seekPending = false;
    m_listener.mediaPlayerReported(state, 0);
}

void GstMediaPlayer::dropPendingMessages() {
    // Messages of the source that was just torn down must not reach the listener as if they
    // came from the next one.
    gst_bus_set_flushing(m_bus, TRUE);
    gst_bus_set_flushing(m_bus, FALSE);
}

}  // namespace desktop
