/*
 * Pulls decoded frames out of a GStreamer appsink and scales the latest one onto a cairo surface.
 * The appsink calls takeSample, which maps the sample and hands its first plane to storeFrame;
 * paintLatest later draws from that copy. The copy and its dimensions are shared between threads
 * and change only under m_mutex.
 */
#include "desktop/media/VideoFrameSink.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>

#include "desktop/media/GStreamerRuntime.h"

namespace desktop {
namespace {

GstFlowReturn takeSample(GstAppSink* appSink, gpointer data) {
    auto* sink = static_cast<VideoFrameSink*>(data);
    GstSample* sample = gst_app_sink_pull_sample(appSink);
    // An empty pull is no failure: returning OK keeps the stream flowing.
    if (!sample) {
        return GST_FLOW_OK;
    }
    GstVideoInfo info;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoFrame frame;
    if (buffer && gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) &&
        gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
        sink->storeFrame(static_cast<const unsigned char*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                         GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                         GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0));
        gst_video_frame_unmap(&frame);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

}  // namespace

VideoFrameSink::VideoFrameSink() {
    if (!ensureGStreamer()) {
        return;
    }
    m_appSink = gst_element_factory_make("appsink", nullptr);
    if (!m_appSink) {
        return;
    }
    // Turns the floating reference into our own, so the element survives being released by a
    // pipeline.
    gst_object_ref_sink(m_appSink);
    // BGRx in memory is Cairo's RGB24 on a little-endian machine, so frames paint as they are.
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = takeSample;
    gst_app_sink_set_caps(GST_APP_SINK(m_appSink), caps);
    gst_caps_unref(caps);
    gst_app_sink_set_callbacks(GST_APP_SINK(m_appSink), &callbacks, this, nullptr);
    // Frames come at their presentation time; when two are waiting, the oldest is dropped instead
    // of blocking the stream.
    g_object_set(m_appSink, "sync", TRUE, "max-buffers", 2, "drop", TRUE, nullptr);
}

VideoFrameSink::~VideoFrameSink() {
    if (m_appSink) {
        gst_object_unref(m_appSink);
    }
}

void VideoFrameSink::storeFrame(const unsigned char* pixels, int width, int height, int stride) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is needed because the caller unmaps the buffer after this returns.
    m_pixels.assign(pixels, pixels + static_cast<size_t>(stride) * height);
    m_width = width;
    m_height = height;
    m_stride = stride;
}

void VideoFrameSink::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pixels.clear();
    m_width = m_height = m_stride = 0;
}

// The lock is held to the end because the cairo surface borrows m_pixels without copying.
bool VideoFrameSink::paintLatest(cairo_t* target, int targetWidth, int targetHeight) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pixels.empty() || m_width <= 0 || m_height <= 0) {
        return false;
    }
    cairo_surface_t* frame =
        cairo_image_surface_create_for_data(m_pixels.data(), CAIRO_FORMAT_RGB24, m_width, m_height, m_stride);
    // The smaller ratio fits both sides: 1280x720 into 800x600 gives 0.625, so 800x450, centred
    // with 75 black rows above and below.
    double scale =
        std::min(static_cast<double>(targetWidth) / m_width, static_cast<double>(targetHeight) / m_height);
    cairo_save(target);
    cairo_identity_matrix(target);
    cairo_reset_clip(target);
    cairo_set_source_rgb(target, 0, 0, 0);
    cairo_paint(target);
    cairo_translate(target, (targetWidth - m_width * scale) / 2, (targetHeight - m_height * scale) / 2);
    cairo_scale(target, scale, scale);
    cairo_set_source_surface(target, frame, 0, 0);
    cairo_paint(target);
    cairo_restore(target);
    cairo_surface_destroy(frame);
    return true;
}

}  // namespace desktop
