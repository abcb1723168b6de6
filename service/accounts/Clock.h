#pragma once

#include <cstdint>
#include <functional>

namespace service {

// Milliseconds since the epoch. Stores and limits take a clock so that tests step time instead of waiting.
using Clock = std::function<int64_t()>;

Clock systemClock();

}  // namespace service
