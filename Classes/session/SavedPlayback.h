#pragma once

#include <string>
#include <vector>

#include "session/CatalogueRecords.h"

// The stored form of the now-playing list: one JSON text in the settings store, tagged with
// the format it is written in. Reading refuses a text this client did not write in that
// format (a foreign list) and a damaged one, whole: no song of such a list is kept.
namespace SavedPlayback {

constexpr const char* kFormat = "cantora-now-playing/1";

std::string encodeList(const std::vector<NowPlayingListData>& songs);
// False, with the reason in `reason`, for a damaged or foreign text; `songs` is then empty.
// At most `maxSongs` songs are accepted; every song needs a product code and a stream address.
bool decodeList(const std::string& text, size_t maxSongs, std::vector<NowPlayingListData>& songs,
                std::string& reason);

}  // namespace SavedPlayback
