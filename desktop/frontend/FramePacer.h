#pragma once

#include <chrono>

namespace desktop {

// Keeps frames at the option file's interval in real time. A frame that ran late starts the
// count afresh instead of rushing the following ones to catch up.
class FramePacer {
public:
    void waitForNextFrame(double intervalSeconds);

private:
    std::chrono::steady_clock::time_point m_nextFrame{};
};

}  // namespace desktop
