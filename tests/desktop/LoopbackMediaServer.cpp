#include "LoopbackMediaServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace {

void putLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

}  // namespace

std::string LoopbackMediaServer::makeWav(int seconds, int sampleRate) {
    uint32_t samples = static_cast<uint32_t>(seconds * sampleRate);
    uint32_t dataBytes = samples * 2;
    std::string wav = "RIFF";
    putLittleEndian(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    putLittleEndian(wav, 16, 4);
    putLittleEndian(wav, 1, 2);  // PCM
    putLittleEndian(wav, 1, 2);  // mono
    putLittleEndian(wav, static_cast<uint32_t>(sampleRate), 4);
    putLittleEndian(wav, static_cast<uint32_t>(sampleRate) * 2, 4);
    putLittleEndian(wav, 2, 2);
    putLittleEndian(wav, 16, 2);
    wav += "data";
    putLittleEndian(wav, dataBytes, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        double tone = std::sin(2 * M_PI * 440.0 * i / sampleRate);
        putLittleEndian(wav, static_cast<uint16_t>(static_cast<int16_t>(tone * 8000)), 2);
    }
    return wav;
}

LoopbackMediaServer::LoopbackMediaServer() : m_server(std::make_unique<httplib::Server>()) {
    m_server->Get(R"(/tone-(\d+)\.wav)", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(makeWav(std::stoi(request.matches[1]), 8000), "audio/x-wav");
    });
    m_server->Get("/garbage.wav", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(4096, 'x'), "audio/x-wav");
    });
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
    m_server->stop();
    m_thread.join();
}

std::string LoopbackMediaServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::string LoopbackMediaServer::closedPortUrl(const std::string& path) {
    // Bind an ephemeral port and let it go again: nothing listens there afterwards.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + path;
}
