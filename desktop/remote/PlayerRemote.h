#pragma once

#include <string>

#include "desktop/frontend/InputRouter.h"

namespace desktop {

// What the desktop's media controls show of the player: the current song of the now-playing
// list, its cover file, length and position, and whether it plays.
struct NowPlaying {
    enum class Status { Stopped, Playing, Paused };

    Status status = Status::Stopped;
    int index = -1;  // in the now-playing list; -1: no song
    std::string title;
    std::string singer;
    std::string album;
    // The album cover's file as the screens downloaded it (absolute); empty while it is not there.
    std::string coverFile;
    int lengthSeconds = 0;  // 0: not known
    int positionSeconds = 0;

    bool operator==(const NowPlaying& other) const;
    bool operator!=(const NowPlaying& other) const { return !(*this == other); }
};

// The desktop's way to the one player of the run (the session store's PlayerUIInfo): reads
// what it plays and presses its buttons. Every call is on the engine's thread; without a
// player nothing plays and the presses do nothing.
class PlayerRemote : public PlayPauseListener {
public:
    NowPlaying nowPlaying() const;
    void playPause();
    void play();
    void pause();
    void next();
    void previous();
    void seekTo(int seconds);  // within the song, as dropping the slider's thumb there
    void playPausePressed() override { playPause(); }

    // "song — singer · Cantora", or "Cantora" without a song.
    static std::string windowTitle(const NowPlaying& now);
};

}  // namespace desktop
