#pragma once

#include <string>
#include <vector>

#include "engine/base/Handler.h"
#include "engine/scene/Node.h"
#include "session/CatalogueRecords.h"

namespace engine {
class MenuItem;
}

// What the search drill-down screens (one album's page, one singer's albums) do with a list of
// album songs: draw a song as a row, play the list from one song, hand one song or all of them
// to the add-to-playlist scene; and the look of their buttons.
namespace AlbumSongRows {

constexpr float kRowHeight = 60;

// The device's stretch factors applied to a node.
void scaleByDevice(engine::Node* node);
// The words (Big5) centred on a button, as "播放全部" and "收藏全部" are written on theirs.
void caption(engine::MenuItem* button, const char* wordsBig5);

// Fills `row` with song `index`: the add button at the left, "n.name" (the name shortened to
// `nameWidth` design units), the play button after the name, a divider `rowWidth` long at
// `bottom`. Both buttons carry the index as their tag and sit in one menu of touch priority -2.
void fillRow(engine::Node* row, unsigned index, const AlbumSongData& song, float nameWidth, float rowWidth,
             float bottom, const engine::Handler<engine::Ref*>& onAdd,
             const engine::Handler<engine::Ref*>& onPlay);

// The row a row button stands for, or -1 when `sender` is not a button of a row of `songs`.
int rowOf(engine::Ref* sender, const std::vector<AlbumSongData>& songs);

// Puts every song at the head of the now-playing list in the list's order and plays song
// `index`; false (nothing changed) when there is no such song.
bool playFrom(const std::vector<AlbumSongData>& songs, size_t index);

// "A&products=B&products=C": the product codes of the songs as the playlist service takes them.
std::string productListOf(const std::vector<AlbumSongData>& songs);

// Opens the add-to-playlist scene for one song (titled "加入歌曲"); a guest sees the sign-in box.
void addOne(const AlbumSongData& song);
// The same for every song under the card title `titleBig5`; a guest sees the sign-in box, an
// empty list does nothing.
void addAll(const std::vector<AlbumSongData>& songs, const char* titleBig5);

}  // namespace AlbumSongRows
