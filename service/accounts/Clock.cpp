/*
 * Supplies the wall clock, read anew on each call.
 */
#include "accounts/Clock.h"

#include <chrono>

namespace service {

Clock systemClock() {
    return [] {
        // Wall time can step backwards when adjusted.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

}  // namespace service
