#pragma once

namespace desktop {

// The player state codes the host reports to the core; the core's player node uses the same codes.
enum class PlayerState : int {
    Stopped = 0,
    Playing = 1,
    Paused = 2,
    Preparing = 3,
    Error = 4,
    Ready = 5,
    ConnectionError = 6,
    VideoFinished = 7,
    Reconnecting = 8,  // the stream was lost while playing; it is being reached again
};

}  // namespace desktop
