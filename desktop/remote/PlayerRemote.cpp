/*
 * Gives the desktop a snapshot of the player and passes button presses on to it. nowPlaying()
 * joins two sources, the now-playing list in DataManager for the song and PlayerUIInfo for state,
 * length and position, and windowTitle() turns such a snapshot into text. The player is looked up
 * again on each call and no pointer to it is kept, so a call made without a session or player does
 * nothing or returns the default snapshot.
 */
#include "desktop/remote/PlayerRemote.h"

#include <filesystem>
#include <tuple>

#include "screens/player/PlayerUIInfo.h"
#include "session/DataManager.h"

namespace desktop {
namespace {

constexpr const char* kApplicationName = "Cantora";

PlayerUIInfo* sessionPlayer() {
    DataManager* session = DataManager::GetSingleton();
    return session ? session->getPlayerUIInfo() : nullptr;
}

NowPlaying::Status statusOf(int state) {
    switch (state) {
        case PlayerUIInfo::kPlaying:
        case PlayerUIInfo::kPreparing:     // asked to play, on its way
        case PlayerUIInfo::kReconnecting:  // still meant to play
            return NowPlaying::Status::Playing;
        case PlayerUIInfo::kPaused:
            return NowPlaying::Status::Paused;
        default:
            return NowPlaying::Status::Stopped;
    }
}

// Gives an empty string for an empty path, a missing file, a directory or a file system error, so
// the caller has one case to check. The error_code overloads report these failures instead of
// throwing.
std::string absoluteFile(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        return std::string();
    }
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? std::string() : absolute.lexically_normal().string();
}

}  // namespace

bool NowPlaying::operator==(const NowPlaying& other) const {
    // The position takes part, so two snapshots of the same song taken a second apart are unequal.
    return std::tie(status, index, title, singer, album, coverFile, lengthSeconds, positionSeconds) ==
           std::tie(other.status, other.index, other.title, other.singer, other.album, other.coverFile,
                    other.lengthSeconds, other.positionSeconds);
}

NowPlaying PlayerRemote::nowPlaying() const {
    NowPlaying now;
    DataManager* session = DataManager::GetSingleton();
    PlayerUIInfo* player = sessionPlayer();
    if (!session || !player) {
        return now;
    }
    const int index = session->getNowPlayingSongID();
    // The sign is tested first because a negative int cast to size_t would turn into a huge index.
    if (index < 0 || static_cast<size_t>(index) >= session->getSizeofNowPlayingList()) {
        return now;
    }
    const NowPlayingListData song = session->getNowPlayingListByIndex(static_cast<size_t>(index));
    now.status = statusOf(player->getState());
    now.index = index;
    now.title = song.songName;
    now.singer = song.singerName;
    now.album = song.albumName;
    // The album's cover as the screens downloaded it, by album id or (from a search) album code.
    for (const std::string* key : {&song.albumId, &song.albumCode}) {
        // The album id goes first; the album code is tried only when the id is empty or leads to
        // no existing file.
        if (now.coverFile.empty() && !key->empty()) {
            now.coverFile = absoluteFile(session->getAlbumImageByKey(*key));
        }
    }
    // A zero or negative duration becomes 0, the value NowPlaying uses for a length that is not
    // known.
    now.lengthSeconds = player->getDuration() > 0 ? player->getDuration() : 0;
    now.positionSeconds = player->getCurrentTime();
    return now;
}

void PlayerRemote::playPause() {
    if (PlayerUIInfo* player = sessionPlayer()) {
        player->pressPlayPause();
    }
}

void PlayerRemote::play() {
    if (PlayerUIInfo* player = sessionPlayer()) {
        player->play();
    }
}

void PlayerRemote::pause() {
    if (PlayerUIInfo* player = sessionPlayer()) {
        player->pause();
    }
}

void PlayerRemote::next() {
    if (PlayerUIInfo* player = sessionPlayer()) {
        // The flag means backwards: false here, true in previous().
        player->pressStep(false);
    }
}

void PlayerRemote::previous() {
    if (PlayerUIInfo* player = sessionPlayer()) {
        player->pressStep(true);
    }
}

void PlayerRemote::seekTo(int seconds) {
    if (PlayerUIInfo* player = sessionPlayer()) {
        player->seekToSecond(seconds);
    }
}

std::string PlayerRemote::windowTitle(const NowPlaying& now) {
    if (now.index < 0) {
        return kApplicationName;
    }
    std::string title = now.title;
    // The dash belongs to the singer, so a song without one shows its title followed directly by
    // the dot and the application name.
    if (!now.singer.empty()) {
        title += " \u2014 " + now.singer;
    }
    return title + " \u00b7 " + kApplicationName;
}

}  // namespace desktop
