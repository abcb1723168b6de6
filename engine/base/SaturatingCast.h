#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

// A float taken from outside (a layout file, a size worked out from one) as an int: truncated
// towards zero and held to the int range, so the conversion cannot overflow; not a number
// gives 0.
inline int saturatingIntCast(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int>(std::clamp<double>(value, INT_MIN, INT_MAX));
}

}  // namespace engine
