/*
 * Generates test media in memory and serves it over HTTP from a thread of its own. The constructor
 * registers the routes, binds a port, starts the thread and waits for the accept loop; the
 * destructor stops the server and joins the thread. Addresses are built from the port found while
 * binding.
 */
#include "LoopbackMediaServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "media/ToneMaker.h"

std::string LoopbackMediaServer::makeWav(int seconds, int sampleRate) {
    // One sample per tick of the rate: 2 seconds at 8000 Hz give 16000 samples. Both factors are
    // widened first, so the product is not computed in int.
    std::vector<int16_t> tone(static_cast<size_t>(seconds) * static_cast<size_t>(sampleRate));
    for (size_t i = 0; i < tone.size(); ++i) {
        tone[i] =
            static_cast<int16_t>(std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / sampleRate) * 8000);
    }
    return service::ToneMaker::encodeWav(tone, sampleRate);
}

LoopbackMediaServer::LoopbackMediaServer() : m_server(std::make_unique<httplib::Server>()) {
    m_server->Get(R"(/tone-(\d+)\.wav)", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(makeWav(std::stoi(request.matches[1]), 8000), "audio/x-wav");
    });
    m_server->Get("/garbage.wav", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(4096, 'x'), "audio/x-wav");
    });
    // Binding here rather than in the thread makes the port known to url() once the constructor is
    // done. A failure throws before the thread exists, so there is nothing to join.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        throw std::runtime_error("cannot bind a loopback port");
    }
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only takes effect on a server whose accept loop has started.
    for (int i = 0; i < 2000 && !m_server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LoopbackMediaServer::~LoopbackMediaServer() {
    // Must come before the join: it makes listen_after_bind() return, and without that the thread
    // would not end.
    m_server->stop();
    m_thread.join();
}

std::string LoopbackMediaServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::string LoopbackMediaServer::closedPortUrl(const std::string& path) {
    // Bind an ephemeral port and let it go again: nothing listens there afterwards.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system to choose a free one;
    // getsockname then reads the choice back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port is stored in network byte order and has to be converted before it is printed.
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + path;
}
