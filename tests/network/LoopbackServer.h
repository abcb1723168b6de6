#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

// A small HTTP server on an ephemeral loopback port, run on its own threads, answering with
// canned bodies and recording what it receives.
class LoopbackServer {
public:
    struct Answer {
        int status = 200;
        std::string body = "{\"ok\":1}";
        std::string contentType = "application/json";
        int delayMilliseconds = 0;
    };
    struct Received {
        std::string method;
        std::string target;  // path and query exactly as sent
        std::string body;
        std::map<std::string, std::string> headers;
        std::map<std::string, std::string> params;  // the query, percent-decoded
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void setAnswer(const std::string& path, const Answer& answer);  // by path, without the query
    void setDefaultAnswer(const Answer& answer);
    // While held, every request waits in the server until release().
    void hold();
    void release();

    int port() const { return m_port; }
    std::string url(const std::string& pathAndQuery) const;  // pathAndQuery starts with "/"
    std::vector<Received> received() const;
    size_t receivedCount() const;
    size_t heldCount() const;      // requests waiting while held
    size_t answeredCount() const;  // answers written completely

private:
    struct State;
    std::unique_ptr<State> m_state;
    int m_port = 0;
};

// A loopback port that nothing listens on: connecting is refused at once.
int closedLoopbackPort();
// An address with `path` on such a port.
inline std::string closedLoopbackUrl(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + path;
}

// Accepts connections on a loopback port, reads each request, writes the same raw bytes (none
// by default) and then ends the connection: closed, reset, or held open until the server goes.
class RawReplyServer {
public:
    enum class Ending { Close, Reset, Hold };

    explicit RawReplyServer(std::string reply = std::string(), Ending ending = Ending::Close);
    ~RawReplyServer();
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;
    int port() const { return m_port; }
    std::string url(const std::string& pathAndQuery) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
    }
    size_t connectionCount() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
    int m_port = 0;
};
