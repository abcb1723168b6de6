#pragma once

#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

// A small HTTP server on an ephemeral loopback port for the media tests: "/tone-N.wav" is a
// generated WAV of N seconds, "/garbage.wav" is text that no demuxer takes, and every other
// path answers 404.
class LoopbackMediaServer {
public:
    LoopbackMediaServer();
    ~LoopbackMediaServer();

    std::string url(const std::string& path) const;

    // A loopback address on which nothing listens.
    static std::string closedPortUrl(const std::string& path);

    static std::string makeWav(int seconds, int sampleRate);

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
};
