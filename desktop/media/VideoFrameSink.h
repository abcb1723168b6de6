#pragma once

#include <cairo.h>

#include <mutex>
#include <vector>

typedef struct _GstElement GstElement;

namespace desktop {

// Keeps the newest decoded video frame for the window to draw. Frames arrive on GStreamer's
// streaming thread; painting happens on the engine's thread after the scene has been drawn.
class VideoFrameSink {
public:
    VideoFrameSink();
    ~VideoFrameSink();
    VideoFrameSink(const VideoFrameSink&) = delete;
    VideoFrameSink& operator=(const VideoFrameSink&) = delete;

    GstElement* element() const { return m_appSink; }  // owned; the player holds its own reference

    // Paints the newest frame over the whole of the target surface, keeping its aspect ratio on
    // black; false when no frame has arrived since the last clear().
    bool paintLatest(cairo_t* target, int targetWidth, int targetHeight);
    void clear();

    void storeFrame(const unsigned char* pixels, int width, int height, int stride);  // streaming thread

private:
    GstElement* m_appSink = nullptr;
    std::mutex m_mutex;
    std::vector<unsigned char> m_pixels;  // BGRx rows of m_stride bytes
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
};

}  // namespace desktop
