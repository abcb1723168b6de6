/*
 * Sleeps until a deadline that advances by whole intervals, so small delays do not add up.
 */
#include "desktop/frontend/FramePacer.h"

#include <thread>

namespace desktop {

void FramePacer::waitForNextFrame(double intervalSeconds) {
    using Clock = std::chrono::steady_clock;
    auto interval =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(intervalSeconds));
    Clock::time_point now = Clock::now();
    // With a 20 ms interval and a last deadline at 100, a call at 115 waits until 120, but one at
    // 125 restarts and waits until 145.
    if (m_nextFrame == Clock::time_point{} || now > m_nextFrame + interval) {
        m_nextFrame = now + interval;
    } else {
        m_nextFrame += interval;
    }
    std::this_thread::sleep_until(m_nextFrame);
}

}  // namespace desktop
