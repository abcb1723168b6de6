#pragma once

#include <ostream>
#include <string>

// One of the user's playlists as the service keeps it, compared by id and name.
struct Playlist {
    std::string id;
    std::string name;
    bool operator<(const Playlist& other) const { return id < other.id; }
    bool operator==(const Playlist& other) const { return id == other.id && name == other.name; }
};

inline std::ostream& operator<<(std::ostream& out, const Playlist& playlist) {
    return out << playlist.id << ":" << playlist.name;
}
