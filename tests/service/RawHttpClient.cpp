/*
 * Carries out one HTTP exchange per call over a fresh IPv4 socket: bind to the chosen source
 * address, connect, send the request text, read until the peer closes, then parse. A failure to
 * bind, connect or send gives an answer with status 0 instead of an exception, and so does a reply
 * without a complete head.
 */
#include "RawHttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace service::testing {

namespace {

// Closes the socket when the exchange ends, however it ends.
class Socket {
public:
    // A failed creation leaves -1 here. The bind in send then fails and yields the empty answer.
    Socket() : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {}
    // A copy would close the same descriptor a second time.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Port 0 lets the system choose a free port, which is what the sending side uses.
sockaddr_in loopbackAddress(const std::string& address, int port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr);
    return socketAddress;
}

bool sendAll(int fd, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        // A send may take just part of the bytes, so the loop resumes after them. MSG_NOSIGNAL
        // turns a closed peer into an error return instead of a SIGPIPE that ends the test
        // process.
        ssize_t written = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(written);
    }
    return true;
}

RawAnswer parse(const std::string& bytes) {
    RawAnswer answer;
    std::size_t headEnd = bytes.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        return answer;
    }
    std::istringstream head(bytes.substr(0, headEnd));
    std::string line;
    std::getline(head, line);
    // Twelve characters are the least that hold a status, as in "HTTP/1.1 200", whose code starts
    // at 9.
    if (line.rfind("HTTP/1.", 0) != 0 || line.size() < 12) {
        return answer;
    }
    answer.status = std::stoi(line.substr(9, 3));
    while (std::getline(head, line)) {
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        // Lines are split at the newline, so the carriage return is still there to trim. A value
        // of blanks finds no last character, and npos + 1 wraps to 0, which erases it all.
        value.erase(value.find_last_not_of("\r ") + 1);
        // A repeated header keeps its last value.
        answer.headers[name] = value;
    }
    answer.body = bytes.substr(headEnd + 4);
    return answer;
}

}  // namespace

std::string RawAnswer::header(const std::string& lowerCaseName) const {
    auto found = headers.find(lowerCaseName);
    return found == headers.end() ? std::string() : found->second;
}

RawAnswer RawHttpClient::send(const std::string& method, const std::string& target,
                              const std::string& extraHeaders, const std::string& host) const {
    Socket connection;
    sockaddr_in from = loopbackAddress(m_fromAddress, 0);
    sockaddr_in to = loopbackAddress("127.0.0.1", m_port);
    timeval timeout{20, 0};
    // Bounds each wait for data to 20 seconds, so that a silent service cannot hang the test.
    setsockopt(connection.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (::bind(connection.fd(), reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(connection.fd(), reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        return RawAnswer();
    }
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: " +
                          (host.empty() ? "127.0.0.1:" + std::to_string(m_port) : host) +
                          "\r\nConnection: close\r\n" + extraHeaders + "\r\n";
    if (!sendAll(connection.fd(), request)) {
        return RawAnswer();
    }
    // The service closes the connection after the answer, as the request asked.
    std::string received;
    char buffer[65536];
    // Ends on a close, an error or the timeout alike, and whatever has arrived is parsed.
    for (ssize_t got; (got = ::recv(connection.fd(), buffer, sizeof buffer, 0)) > 0;) {
        received.append(buffer, static_cast<std::size_t>(got));
    }
    return parse(received);
}

}  // namespace service::testing
