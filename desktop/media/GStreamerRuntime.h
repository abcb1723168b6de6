#pragma once

namespace desktop {

// Starts GStreamer once per process, before the first element is made; false (logged) when it
// cannot start.
bool ensureGStreamer();

}  // namespace desktop
