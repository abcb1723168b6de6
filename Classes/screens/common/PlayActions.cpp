/*
 * Turns songs of several record types into now-playing entries, queues them and starts playback.
 * The play functions narrow down to one path: playOne() wraps its song in a list for playAll(),
 * which queues the list and passes a position to playNowPlayingEntry(). The list and the current
 * position live in the DataManager singleton, so every caller works on the same queue.
 */
#include "screens/common/PlayActions.h"

#include "session/DataManager.h"
#include "session/UserInfo.h"

namespace PlayActions {

namespace {

// Album songs, event items and playlist songs name their fields alike.
template <typename Song>
NowPlayingListData entryOf(const Song& song) {
    // The album name is left unset because not every caller supplies one; those that do add it
    // afterwards.
    NowPlayingListData entry;
    entry.songName = song.songName;
    entry.productCode = song.productCode;
    entry.albumId = song.albumId;
    entry.songCode = song.songCode;
    entry.singerId = song.singerId;
    entry.singerName = song.singerName;
    entry.albumRef = song.albumId;
    entry.href = song.href;
    entry.mediaType = "audio";
    return entry;
}

}  // namespace

NowPlayingListData entryForSong(const AlbumSongData& song) {
    NowPlayingListData entry = entryOf(song);
    entry.albumName = song.albumName;
    return entry;
}

NowPlayingListData entryForEvent(const EventContent& content) {
    NowPlayingListData entry = entryOf(content);
    entry.albumName = content.albumName;
    return entry;
}

NowPlayingListData entryForPlaylistSong(const PlayListData& song) {
    return entryOf(song);
}

void putAtHead(const std::vector<NowPlayingListData>& songs) {
    DataManager* session = DataManager::GetSingleton();
    // A played song is added at the front, so walking backwards leaves the songs in order.
    for (auto song = songs.rbegin(); song != songs.rend(); ++song) {
        // For songs A, B, C the calls go C, B, A, and each lands in front of the last, leaving A,
        // B, C.
        session->addDataToMAPPlayingList(song->productCode, true);
        session->addDataToNowPlayingList(*song);
    }
}

bool playAll(const std::vector<NowPlayingListData>& songs) {
    if (songs.empty()) {
        return false;
    }
    putAtHead(songs);
    // The position is looked up by product code after queueing, not assumed to be 0.
    return playNowPlayingEntry(DataManager::GetSingleton()->findExistID(songs.front().productCode));
}

bool playOne(const NowPlayingListData& song) {
    return playAll({song});
}

bool playNowPlayingEntry(size_t index) {
    DataManager* session = DataManager::GetSingleton();
    // The index is unsigned, so a negative result passed in becomes a huge number and this single
    // test rejects it too.
    if (index >= session->getSizeofNowPlayingList()) {
        return false;  // findExistID's "not found" starts nothing
    }
    session->setNowPlayingSongID(static_cast<int>(index));
    UserInfo::GetSingleton()->setMediaPlayerDataSource(session->getNowPlayingListByIndex(index).href, true);
    return true;
}

}  // namespace PlayActions
