#pragma once

#include <vector>

#include "session/CatalogueRecords.h"

// What every screen does to play songs: mark them played, put them into the now-playing list,
// choose the index and hand the stream to the playback controller.
namespace PlayActions {

// The now-playing entry of an album, chart or event song: the album reference is the album
// id, the album code stays empty, the media type is "audio".
NowPlayingListData entryForSong(const AlbumSongData& song);
NowPlayingListData entryForEvent(const EventContent& content);      // the same, for an event's song
NowPlayingListData entryForPlaylistSong(const PlayListData& song);  // the same, without an album name

// Puts the songs at the head of the now-playing list in their own order (a song already in the
// list moves up from where it was).
void putAtHead(const std::vector<NowPlayingListData>& songs);

// Puts the songs at the head and plays the first; false (nothing played) for an empty list.
bool playAll(const std::vector<NowPlayingListData>& songs);

// Puts the song at the head and plays it.
bool playOne(const NowPlayingListData& song);

// Makes the entry of the now-playing list at that position the current song and plays it;
// false for a position outside the list.
bool playNowPlayingEntry(size_t index);

}  // namespace PlayActions
