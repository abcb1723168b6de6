#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace service {

// A small deterministic generator (splitmix64). The standard library's distributions differ between
// implementations, so the catalogue draws only through this class: one seed, one catalogue, everywhere.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : m_state(seed) {}

    uint64_t next();
    int between(int low, int high);  // inclusive on both ends
    bool percent(int chance);        // true in `chance` of 100 draws

    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(between(0, static_cast<int>(items.size()) - 1))];
    }

private:
    uint64_t m_state;
};

}  // namespace service
