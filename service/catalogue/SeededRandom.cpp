/*
 * Steps a 64-bit counter and scrambles a copy of it, so each draw depends only on the seed and on
 * how many came before.
 */
#include "catalogue/SeededRandom.h"

namespace service {

uint64_t SeededRandom::next() {
    m_state += 0x9e3779b97f4a7c15ULL;
    uint64_t z = m_state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int SeededRandom::between(int low, int high) {
    // A range of one value, or a reversed one, returns low without using up a draw.
    if (high <= low) {
        return low;
    }
    uint64_t span = static_cast<uint64_t>(high - low) + 1;
    return low + static_cast<int>(next() % span);
}

bool SeededRandom::percent(int chance) {
    return between(0, 99) < chance;
}

}  // namespace service
