/*
 * Initialises GStreamer on the first call, with other threads waiting for it to finish, and
 * remembers the outcome, so a failed start is not tried again and later calls return false too.
 */
#include "desktop/media/GStreamerRuntime.h"

#include <gst/gst.h>

#include <mutex>

#include "engine/base/Log.h"

namespace desktop {

bool ensureGStreamer() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        GError* error = nullptr;
        started = gst_init_check(nullptr, nullptr, &error);
        if (!started) {
            engine::log("[media] GStreamer cannot start: %s", error ? error->message : "unknown");
        }
        g_clear_error(&error);
    });
    return started;
}

}  // namespace desktop
