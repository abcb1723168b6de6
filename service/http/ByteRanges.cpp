/*
 * Turns parsed range requests into inclusive byte positions inside a body. Each range is first
 * resolved alone against the body's length, then a sorted copy is scanned for overlaps, and one
 * bad range refuses the whole request.
 */
#include "http/ByteRanges.h"

#include <algorithm>

namespace service {

namespace {

// For a body of 1000 bytes, (-1, 200) gives 800-999, (900, 2000) gives 900-999 and (1000, -1) is
// refused.
std::optional<ByteRange> resolve(const RequestedRange& range, std::size_t length) {
    if (length == 0) {
        return std::nullopt;
    }
    const auto size = static_cast<int64_t>(length);
    if (range.first < 0) {
        // The last n bytes; "-0" asks for nothing.
        if (range.second == 0) {
            return std::nullopt;
        }
        int64_t first = range.second < 0 || range.second >= size ? 0 : size - range.second;
        return ByteRange{static_cast<std::size_t>(first), length - 1};
    }
    if (range.first >= size || (range.second >= 0 && range.second < range.first)) {
        return std::nullopt;
    }
    int64_t last = range.second < 0 || range.second >= size ? size - 1 : range.second;
    return ByteRange{static_cast<std::size_t>(range.first), static_cast<std::size_t>(last)};
}

}  // namespace

std::optional<std::vector<ByteRange>> ByteRanges::accept(const std::vector<RequestedRange>& requested,
                                                         std::size_t length) {
    if (requested.size() > kMaxRanges) {
        return std::nullopt;
    }
    std::vector<ByteRange> accepted;
    for (const RequestedRange& range : requested) {
        std::optional<ByteRange> part = resolve(range, length);
        if (!part) {
            return std::nullopt;
        }
        accepted.push_back(*part);
    }
    // Sorting a copy leaves the asked order for the answer. Once sorted, comparing neighbours is
    // enough: 0-99 then 100-150 passes, 0-99 then 99-150 is refused.
    std::vector<ByteRange> ordered = accepted;
    std::sort(ordered.begin(), ordered.end(),
              [](const ByteRange& a, const ByteRange& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        if (ordered[i].first <= ordered[i - 1].last) {
            return std::nullopt;
        }
    }
    return accepted;
}

}  // namespace service
