/*
 * Gives network tests two local servers and a port that refuses connections. The first server runs
 * httplib on a background thread; its handlers and the test's calls meet in one State guarded by a
 * mutex, with one condition variable for both release and shutdown. The second works on plain
 * sockets, one connection after another on a single thread, so it can send any bytes and choose
 * how a connection ends. Both bind before their thread starts, so the port is known when the
 * constructor returns.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

struct LoopbackServer::State {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable released;
    std::map<std::string, Answer> answers;
    Answer defaultAnswer;
    std::vector<Received> received;
    bool holding = false;
    bool stopping = false;
    // Goes up once for each request that meets a hold and never comes down, so after release() the
    // earlier ones are still counted.
    size_t heldCount = 0;
    size_t answeredCount = 0;
};

LoopbackServer::LoopbackServer() : m_state(std::make_unique<State>()) {
    State* state = m_state.get();  // the server's handlers live inside the state
    auto handle = [state](const httplib::Request& request, httplib::Response& response) {
        Answer answer;
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            Received record{request.method, request.target, request.body, {}, {}};
            for (const auto& header : request.headers) {
                // A header sent twice leaves one entry. These keys compare by exact case, so look
                // a header up as the client spelled it.
                record.headers[header.first] = header.second;
            }
            for (const auto& param : request.params) {
                record.params[param.first] = param.second;
            }
            state->received.push_back(record);
            // request.path has no query: a request for /a?b=1 finds the answer set for /a. The
            // answer is copied before a hold begins, so setAnswer() during the hold changes later
            // requests, not the ones already waiting.
            auto found = state->answers.find(request.path);
            answer = found != state->answers.end() ? found->second : state->defaultAnswer;
            if (state->holding) {
                ++state->heldCount;
                // Waiting gives up the mutex, so other requests can still be recorded and
                // release() can get in.
                state->released.wait(lock, [&] { return !state->holding || state->stopping; });
            }
        }
        // A delay ends early when the server stops, so no test waits for it.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(answer.delayMilliseconds);
        // The delay counts from the end of any hold. With 0 milliseconds the loop is not entered.
        // A release() also wakes this wait, but its test looks at stopping alone and goes back to
        // sleep.
        while (std::chrono::steady_clock::now() < until) {
            std::unique_lock<std::mutex> lock(state->mutex);
            if (state->released.wait_until(lock, until, [&] { return state->stopping; })) {
                break;
            }
        }
        response.status = answer.status;
        response.set_content(answer.body, answer.contentType.c_str());
    };
    m_state->server.Get(".*", handle);
    m_state->server.Post(".*", handle);
    // httplib calls the logger after writing the response, so answeredCount goes up later than the
    // handler's return.
    m_state->server.set_logger([state](const httplib::Request&, const httplib::Response&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        ++state->answeredCount;
    });
    m_port = m_state->server.bind_to_any_port("127.0.0.1");
    if (m_port <= 0) {
        throw std::runtime_error("no loopback port");
    }
    m_state->thread = std::thread([state] { state->server.listen_after_bind(); });
    while (!m_state->server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The order matters: a handler still in a hold or delay would keep an httplib worker busy, and the
// listening thread cannot end before its workers do. So they are woken first, then the server is
// stopped, and the join comes last.
LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->released.notify_all();
    m_state->server.stop();
    m_state->thread.join();
}

void LoopbackServer::setAnswer(const std::string& path, const Answer& answer) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->answers[path] = answer;
}

void LoopbackServer::setDefaultAnswer(const Answer& answer) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->defaultAnswer = answer;
}

void LoopbackServer::hold() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->holding = true;
}

// Wakes all waiters, and each tests holding again under the mutex, so a hold() that follows at
// once can catch some of them before they leave.
void LoopbackServer::release() {
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->holding = false;
    }
    m_state->released.notify_all();
}

std::string LoopbackServer::url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
}

std::vector<LoopbackServer::Received> LoopbackServer::received() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->received;
}

size_t LoopbackServer::receivedCount() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->received.size();
}

size_t LoopbackServer::heldCount() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->heldCount;
}

size_t LoopbackServer::answeredCount() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->answeredCount;
}

namespace {

// A socket bound to an ephemeral loopback port; -1 on failure.
int boundLoopbackSocket(int& port) {
    int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (socketFd < 0 || ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (socketFd >= 0) {
            ::close(socketFd);
        }
        return -1;
    }
    // The port is stored in network byte order: bytes C3 50 give 50000.
    port = ntohs(address.sin_port);
    return socketFd;
}

}  // namespace

int closedLoopbackPort() {
    int port = 0;
    int socketFd = boundLoopbackSocket(port);
    if (socketFd < 0) {
        throw std::runtime_error("no loopback port");
    }
    ::close(socketFd);  // bound, never listened: connections are refused
    return port;
}

// reply and ending are written before the thread starts and only read after that, so they need no
// lock; the two atomics are shared while it runs.
struct RawReplyServer::State {
    int socketFd = -1;
    std::string reply;
    Ending ending = Ending::Close;
    std::atomic<bool> stopping{false};
    std::atomic<size_t> connectionCount{0};
    std::vector<int> heldConnections;  // only the server's thread touches it
    std::thread thread;
};

RawReplyServer::RawReplyServer(std::string reply, Ending ending) : m_state(std::make_unique<State>()) {
    m_state->reply = std::move(reply);
    m_state->ending = ending;
    m_state->socketFd = boundLoopbackSocket(m_port);
    if (m_state->socketFd < 0 || ::listen(m_state->socketFd, 8) != 0) {
        throw std::runtime_error("no loopback port");
    }
    State* state = m_state.get();
    m_state->thread = std::thread([state] {
        while (!state->stopping) {
            int connection = ::accept(state->socketFd, nullptr, nullptr);
            if (connection < 0) {
                continue;
            }
            ++state->connectionCount;
            // Read the request first: closing with unread data would reset the connection
            // instead of ending it. A client that never sends must not keep the destructor
            // waiting, so the read gives up once the server stops.
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos && !state->stopping) {
                pollfd readable{connection, POLLIN, 0};
                // The 50 ms limit is what lets the loop look at stopping while the client is
                // silent.
                int ready = ::poll(&readable, 1, 50);
                if (ready < 0) {
                    break;
                }
                if (ready == 0) {
                    continue;
                }
                ssize_t count = ::recv(connection, buffer, sizeof(buffer), 0);
                if (count <= 0) {
                    break;
                }
                request.append(buffer, static_cast<size_t>(count));
            }
            if (!state->reply.empty()) {
                ::send(connection, state->reply.data(), state->reply.size(), MSG_NOSIGNAL);
            }
            switch (state->ending) {
                case Ending::Close:
                    ::close(connection);
                    break;
                case Ending::Reset: {
                    linger abort{1, 0};  // closing with a zero linger time sends a reset
                    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
                    ::close(connection);
                    break;
                }
                // The descriptor stays open while the loop goes on to accept more; the thread
                // closes it on its way out.
                case Ending::Hold:
                    state->heldConnections.push_back(connection);
                    break;
            }
        }
        for (int connection : state->heldConnections) {
            ::close(connection);
        }
    });
}

// stopping is set before the shutdown so that the loop finds it true when accept() fails. The
// socket is closed after the join, when the thread can no longer use its number.
RawReplyServer::~RawReplyServer() {
    m_state->stopping = true;
    ::shutdown(m_state->socketFd, SHUT_RDWR);  // wakes the accept
    m_state->thread.join();
    ::close(m_state->socketFd);
}

size_t RawReplyServer::connectionCount() const {
    return m_state->connectionCount;
}
