#include "CatalogueService.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <json/writer.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <stdexcept>
#include <thread>

#include "ServiceData.h"
#include "accounts/RateLimiter.h"
#include "engine/base/Utf8.h"
#include "http/AccountApi.h"
#include "http/ByteRanges.h"
#include "http/CatalogueApi.h"
#include "http/FaultSwitches.h"
#include "http/MediaLinks.h"
#include "http/SearchApi.h"
#include "media/AviClipMaker.h"
#include "media/PictureMaker.h"
#include "media/ToneMaker.h"

namespace service {

namespace {

constexpr std::size_t kPictureCacheBytes = 8u << 20;  // drawn pictures kept for the next request
constexpr std::size_t kFileChunkBytes = 64 * 1024;
const char* const kJsonType = "application/json; charset=utf-8";

// Each connection holds a serving thread from its first byte to its last, also while a slow client
// dribbles its request; several per core keep normal requests served beside such clients.
constexpr unsigned kServingThreadsPerCore = 4;
constexpr unsigned kMinServingThreads = 32;
constexpr int kListenBacklog = 1024;
constexpr time_t kReadTimeoutSeconds = 5;   // a silent client loses its thread after this
constexpr time_t kWriteTimeoutSeconds = 5;  // and one that stops reading its answer
constexpr time_t kKeepAliveSeconds = 5;     // an idle kept-alive connection is closed after this

// A large picture takes several megabytes while it is drawn and encoded; drawing a few at a time
// keeps a client that asks for thousands at once from growing the process by that much per thread.
constexpr unsigned kPictureDrawingsPerCore = 1;
constexpr unsigned kMaxPictureDrawings = 4;

// Lets at most a given number of callers through at once; the others wait their turn.
class Turnstile {
public:
    explicit Turnstile(unsigned capacity) : m_free(capacity) {}

    template <typename Work>
    auto pass(Work work) {
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_freed.wait(lock, [this] { return m_free > 0; });
            --m_free;
        }
        struct Leave {
            Turnstile& turnstile;
            ~Leave() {
                std::lock_guard<std::mutex> guard(turnstile.m_lock);
                ++turnstile.m_free;
                turnstile.m_freed.notify_one();
            }
        } leave{*this};
        return work();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_freed;
    unsigned m_free;
};

unsigned servingThreadCount() {
    return std::max(kMinServingThreads, kServingThreadsPerCore * std::thread::hardware_concurrency());
}

// httplib's server with a longer queue of connections waiting to be accepted than it listens with.
class HttpServer : public httplib::Server {
public:
    void widenBacklog(int backlog) { ::listen(svr_sock_, backlog); }
};

bool isLoopbackPeer(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

// A Host header naming this machine: "localhost", an address in 127.0.0.0/8 or [::1], with or without
// a port. A page in a browser that an attacker's name has been rebound to 127.0.0.1 still sends the
// attacker's name, so checking the Host keeps such a page from reading the control paths.
bool isLoopbackHost(const std::string& hostHeader) {
    static const std::regex kHostAndPort("(\\[[0-9a-fA-F:.]+\\]|[A-Za-z0-9.\\-]+)(:[0-9]{1,5})?");
    std::smatch parts;
    if (!std::regex_match(hostHeader, parts, kHostAndPort)) {
        return false;
    }
    std::string host = parts[1];
    if (host.front() == '[') {
        in6_addr address{};
        return inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &address) == 1 &&
               IN6_IS_ADDR_LOOPBACK(&address);
    }
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    in_addr address{};
    return host == "localhost" ||
           (inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127);
}

// The control paths read reset tokens and switch faults: only for a client on this machine that also
// names this machine.
bool isLocalControlRequest(const httplib::Request& request) {
    return isLoopbackPeer(request.remote_addr) && isLoopbackHost(request.get_header_value("Host"));
}

// Answers are declared UTF-8. Bytes that form no character (echoed from a request, or stored before
// such values were refused) go out as U+FFFD, so that one bad value cannot make a whole answer
// unreadable.
std::string wellFormed(const std::string& text) {
    if (engine::isWellFormedUtf8(text)) {
        return text;
    }
    std::string repaired;
    for (std::size_t index = 0; index < text.size();) {
        std::size_t length = engine::utf8SequenceLength(text, index);
        if (length == 0) {
            repaired += "\xEF\xBF\xBD";
            ++index;
        } else {
            repaired.append(text, index, length);
            index += length;
        }
    }
    return repaired;
}

std::string jsonText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return wellFormed(Json::writeString(builder, value));
}

// A request through a proxy names the whole address ("GET http://host/api.do?..."), which a server
// must accept as well as the plain path; every route allows it.
const std::string kAbsoluteForm = "(?:http://[^/]+)?";

std::string localPath(const std::string& path) {
    if (path.rfind("http://", 0) != 0) {
        return path;
    }
    std::size_t slash = path.find('/', 7);
    return slash == std::string::npos ? "/" : path.substr(slash);
}

// Names the operation a request stands for, as the fault switches know it; empty for the control path.
std::string operationOf(const httplib::Request& request) {
    const std::string path = localPath(request.path);
    if (path == "/api.do") {
        return request.get_param_value("act");
    }
    if (path == "/api/v1/search/multi") {
        return "search";
    }
    if (path.rfind("/v1/login", 0) == 0) {
        return "login";
    }
    if (path.rfind("/v1/account/", 0) == 0) {
        return path.substr(12);
    }
    if (path.rfind("/img/", 0) == 0) {
        return "picture";
    }
    if (path.rfind("/stream/", 0) == 0) {
        return "stream";
    }
    return std::string();
}

int socketPort(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    return -1;
}

// httplib gives a handler no access to its socket; the connection is found by its two ends and shut
// down, so that the client sees the connection close before any byte of an answer.
void dropConnection(const httplib::Request& request, int serverPort) {
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_storage peer{};
        sockaddr_storage local{};
        socklen_t peerLength = sizeof peer;
        socklen_t localLength = sizeof local;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
            socketPort(local) != serverPort || socketPort(peer) != request.remote_port) {
            continue;
        }
        char host[NI_MAXHOST];
        if (getnameinfo(reinterpret_cast<sockaddr*>(&peer), peerLength, host, sizeof host, nullptr, 0,
                        NI_NUMERICHOST) == 0 &&
            request.remote_addr == host) {
            shutdown(fd, SHUT_RDWR);
            return;
        }
    }
}

// Pictures and streams are files a client may take pieces of; every other answer is whole.
bool servesFiles(const std::string& operation) {
    return operation == "picture" || operation == "stream";
}

// httplib cuts every routed answer by the request's ranges as it parsed them: any number of them,
// overlapping ones too, and an end past the body left as it is (a wrong Content-Range, and a content
// provider asked for bytes it does not have). So the ranges are taken out of the request before any
// answer is made, and only a file answer puts back the ones it serves, checked and cut to the body.
httplib::Ranges& rangesOf(const httplib::Request& request) {
    // The request is httplib's own object, not a constant; it hands it to the handlers as const only.
    return const_cast<httplib::Request&>(request).ranges;
}

std::vector<RequestedRange> takeRanges(const httplib::Request& request) {
    httplib::Ranges& ranges = rangesOf(request);
    std::vector<RequestedRange> taken(ranges.begin(), ranges.end());
    ranges.clear();
    return taken;
}

// Answers a file, whole or the parts of it in `requested` (taken from the request), written from the
// one copy in `body`, never assembled into a second one.
// A file answer, in pieces: a stream goes at the pace the fault switches set, and an answer whose
// operation is switched to "drop" is cut off where it is, as a lost connection would cut it.
void sendFile(const httplib::Request& request, const std::vector<RequestedRange>& requested,
              httplib::Response& response, std::shared_ptr<const std::string> body,
              const std::string& contentType, const FaultSwitches& faults, const std::string& operation) {
    std::optional<std::vector<ByteRange>> parts = ByteRanges::accept(requested, body->size());
    if (!parts) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(body->size()));
        return;
    }
    httplib::Ranges& served = rangesOf(request);
    for (const ByteRange& part : *parts) {
        served.emplace_back(static_cast<ssize_t>(part.first), static_cast<ssize_t>(part.last));
    }
    response.set_header("Accept-Ranges", "bytes");
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> firstPiece;
    std::size_t sent = 0;
    response.set_content_provider(
        body->size(), contentType.c_str(),
        [body, &faults, operation, firstPiece, sent](std::size_t offset, std::size_t length,
                                                     httplib::DataSink& sink) mutable {
            if (faults.dropFor(operation)) {
                return false;  // httplib closes the connection
            }
            std::size_t piece = std::min(length, kFileChunkBytes);
            const int pace = operation == "stream" ? faults.streamBytesPerSecond() : 0;
            if (pace > 0) {
                // Tenths of a second of the stream at a time, each when it is due.
                piece = std::min(piece, std::max<std::size_t>(static_cast<std::size_t>(pace) / 10, 1));
                if (!firstPiece) {
                    firstPiece = Clock::now();
                }
                std::this_thread::sleep_until(
                    *firstPiece + std::chrono::microseconds(static_cast<long long>(sent) * 1000000 / pace));
                if (faults.dropFor(operation)) {
                    return false;
                }
            }
            sent += piece;
            return sink.write(body->data() + offset, piece);
        });
}

// host:port as it goes into an address; an IPv6 host is bracketed.
std::string hostAndPort(const std::string& host, int port) {
    return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace

struct CatalogueService::Server {
    // What one serving thread works with: a connection of its own to the data, and the APIs over it.
    // Requests on different threads read side by side; writes take turns inside the stores.
    struct Workspace {
        Workspace(std::unique_ptr<ServiceData> connection, RateLimiter& limiter)
            : data(std::move(connection)),
              catalogueApi(data->catalogue(), data->accounts(), data->playlists()),
              searchApi(data->catalogue()),
              accountApi(data->accounts(), limiter) {}

        std::unique_ptr<ServiceData> data;
        CatalogueApi catalogueApi;
        SearchApi searchApi;
        AccountApi accountApi;
    };

    Server(const ServiceOptions& options, Clock clock)
        : options(options),
          data(options.dataDirectory, options.seed, clock),
          limiter(options.rateLimitRequests, options.rateLimitSeconds * 1000LL, clock) {
        data.accounts().setSessionIdleLimit(options.sessionIdleDays * 24 * 3600LL);
        for (const auto& fault : options.faults) {
            if (!faults.apply(fault.first, fault.second)) {
                throw std::invalid_argument("fault switch not understood: " + fault.first + " " +
                                            fault.second);
            }
        }
        unsigned threads = servingThreadCount();
        http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        // Without it every answer waits for the client's delayed acknowledgement of the headers
        // before its body leaves.
        http.set_tcp_nodelay(true);
        http.set_read_timeout(kReadTimeoutSeconds);
        http.set_write_timeout(kWriteTimeoutSeconds);
        http.set_keep_alive_timeout(kKeepAliveSeconds);
        installRoutes();
    }

    // The calling thread's workspace, opened on its first request.
    Workspace& workspace() {
        std::lock_guard<std::mutex> guard(workspaceLock);
        std::unique_ptr<Workspace>& workspace = workspaces[std::this_thread::get_id()];
        if (!workspace) {
            workspace = std::make_unique<Workspace>(data.openAnother(), limiter);
        }
        return *workspace;
    }

    // Picture and stream addresses in answers name the host the client asked for, so that they work
    // whichever loopback name it used; a Host header that is not a plain host[:port] falls back to the
    // bound address. Mail links never do (see ownBaseUrl).
    MediaLinks linksFor(const httplib::Request& request) const {
        static const std::regex kPlainHost(
            "[A-Za-z0-9.\\-]+(:[0-9]{1,5})?|\\[[0-9a-fA-F:]+\\](:[0-9]{1,5})?");
        std::string host = request.get_header_value("Host");
        if (!std::regex_match(host, kPlainHost)) {
            host = hostAndPort(options.host, boundPort);
        }
        return MediaLinks("http://" + host);
    }

    // The address the service was started on. Mails carry links to it: a link built from the Host
    // header of the request that asked for the mail would hand the token to whoever named the host.
    std::string ownBaseUrl() const { return "http://" + hostAndPort(options.host, boundPort); }

    void sendJson(const httplib::Request& request, httplib::Response& response, const ApiAnswer& answer) {
        std::string body = jsonText(answer.body);
        if (faults.malformedFor(operationOf(request))) {
            body = body.substr(0, body.size() / 2);
        }
        response.status = answer.status;
        response.set_content(body, kJsonType);
    }

    // The client's address is what the account steps' request limits count by.
    using ApiCall = std::function<ApiAnswer(Workspace&, const QueryParams&, const MediaLinks&,
                                            const std::string& clientAddress)>;

    void serveApi(const std::string& pattern, ApiCall call) {
        http.Get(kAbsoluteForm + pattern,
                 [this, call](const httplib::Request& request, httplib::Response& response) {
                     QueryParams query(std::multimap<std::string, std::string>(request.params.begin(),
                                                                               request.params.end()));
                     MediaLinks links = linksFor(request);
                     sendJson(request, response, call(workspace(), query, links, request.remote_addr));
                 });
    }

    void installRoutes() {
        http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            std::string operation = operationOf(request);
            if (!servesFiles(operation)) {
                takeRanges(request);
            }
            // httplib answers HEAD with the GET handler, which would carry out an account step or a
            // playlist change; only the files, which change nothing, answer it.
            bool head = request.method == "HEAD" && servesFiles(operation);
            if (request.method != "GET" && request.method != "POST" && !head) {
                response.status = 405;
                response.set_header("Allow", servesFiles(operation) ? "GET, HEAD" : "GET");
                return httplib::Server::HandlerResponse::Handled;
            }
            return applyFaults(operation, request, response);
        });
        http.set_exception_handler(
            [](const httplib::Request& request, httplib::Response& response, std::exception_ptr) {
                // An account step answers in the account answers' shape even when it fails inside.
                if (localPath(request.path).rfind("/v1/", 0) == 0) {
                    ApiAnswer failure = AccountApi::failure();
                    response.status = failure.status;
                    response.set_content(jsonText(failure.body), kJsonType);
                    return;
                }
                response.status = 500;
                response.set_content("{\"status\":\"SERVER_ERROR\"}", kJsonType);
            });

        serveApi("/api\\.do", [](Workspace& work, const QueryParams& query, const MediaLinks& links,
                                 const std::string&) { return work.catalogueApi.handle(query, links); });
        serveApi("/api/v1/search/multi",
                 [](Workspace& work, const QueryParams& query, const MediaLinks& links, const std::string&) {
                     return work.searchApi.handle(query, links);
                 });
        serveApi("/v1/login/?",
                 [](Workspace& work, const QueryParams& query, const MediaLinks&, const std::string& client) {
                     return work.accountApi.login(query, client);
                 });
        serveApi("/v1/account/create",
                 [this](Workspace& work, const QueryParams& query, const MediaLinks&, const std::string&) {
                     return work.accountApi.create(query, ownBaseUrl());
                 });
        serveApi("/v1/account/forgotpassword",
                 [this](Workspace& work, const QueryParams& query, const MediaLinks&, const std::string&) {
                     return work.accountApi.forgotPassword(query, ownBaseUrl());
                 });
        serveApi("/v1/account/lostactivatemail",
                 [this](Workspace& work, const QueryParams& query, const MediaLinks&, const std::string&) {
                     return work.accountApi.lostActivateMail(query, ownBaseUrl());
                 });
        serveApi("/v1/account/activate",
                 [](Workspace& work, const QueryParams& query, const MediaLinks&, const std::string& client) {
                     return work.accountApi.activate(query, client);
                 });
        serveApi("/v1/account/resetpassword",
                 [](Workspace& work, const QueryParams& query, const MediaLinks&, const std::string& client) {
                     return work.accountApi.resetPassword(query, client);
                 });

        http.Get(kAbsoluteForm + R"(/img/([a-z]+)/([^/]+))",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     servePicture(request, request.matches[1], request.matches[2], response);
                 });
        http.Get(kAbsoluteForm + R"(/stream/audio/([A-Za-z0-9]+)\.wav)",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     serveStream(request, response, false);
                 });
        http.Get(kAbsoluteForm + R"(/stream/video/([A-Za-z0-9]+)\.avi)",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     serveStream(request, response, true);
                 });
        http.Get("/_control/faults", [this](const httplib::Request& request, httplib::Response& response) {
            if (!isLocalControlRequest(request)) {
                response.status = 403;
                return;
            }
            // A reset comes first, so that one request can clear the switches and set new ones.
            if (request.has_param("reset")) {
                faults.apply("reset", "");
            }
            for (const auto& parameter : request.params) {
                if (parameter.first != "reset" && !faults.apply(parameter.first, parameter.second)) {
                    response.status = 400;
                }
            }
            sendJson(request, response, ApiAnswer{response.status == 400 ? 400 : 200, faults.describe()});
        });
        http.Get("/_control/outbox", [this](const httplib::Request& request, httplib::Response& response) {
            if (!isLocalControlRequest(request)) {
                response.status = 403;
                return;
            }
            Json::Value mails(Json::arrayValue);
            for (const OutboxMail& mail : workspace().data->accounts().outbox()) {
                Json::Value item;
                item["recipient"] = mail.recipient;
                item["subject"] = mail.subject;
                item["body"] = mail.body;
                mails.append(item);
            }
            response.set_content(jsonText(mails), kJsonType);
        });
    }

    httplib::Server::HandlerResponse applyFaults(const std::string& operation,
                                                 const httplib::Request& request,
                                                 httplib::Response& response) {
        if (operation.empty()) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        if (int latency = faults.latencyMilliseconds(); latency > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(latency));
        }
        if (faults.dropFor(operation)) {
            dropConnection(request, boundPort);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (std::optional<int> status = faults.statusFor(operation)) {
            response.status = *status;
            response.set_content("{\"status\":\"FAULT\"}", kJsonType);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    }

    void servePicture(const httplib::Request& request, const std::string& kind, const std::string& file,
                      httplib::Response& response) {
        std::vector<RequestedRange> requested = takeRanges(request);
        std::string key = kind + "/" + file;
        std::shared_ptr<const Picture> picture;
        {
            std::lock_guard<std::mutex> guard(pictureLock);
            auto cached = pictures.find(key);
            if (cached != pictures.end()) {
                picture = cached->second;
            }
        }
        if (!picture) {
            std::optional<Picture> drawn =
                pictureDrawing.pass([&] { return PictureMaker::draw(kind, file); });
            if (!drawn) {
                response.status = 404;
                return;
            }
            picture = std::make_shared<const Picture>(std::move(*drawn));
            std::lock_guard<std::mutex> guard(pictureLock);
            if (pictures.emplace(key, picture).second) {
                pictureOrder.push_back(key);
                pictureBytes += picture->bytes.size();
            }
            // The oldest go first, so that a client paging through thousands of pictures keeps the
            // process's memory bounded by the budget instead of by the catalogue.
            while (pictureBytes > kPictureCacheBytes && !pictureOrder.empty()) {
                auto oldest = pictures.find(pictureOrder.front());
                pictureBytes -= oldest->second->bytes.size();
                pictures.erase(oldest);
                pictureOrder.pop_front();
            }
        }
        sendFile(request, requested, response, std::shared_ptr<const std::string>(picture, &picture->bytes),
                 picture->contentType, faults, "picture");
    }

    // Streams play only for a session the service handed out, signed in or guest.
    void serveStream(const httplib::Request& request, httplib::Response& response, bool video) {
        std::vector<RequestedRange> requested = takeRanges(request);
        std::string productCode = request.matches[1];
        ServiceData& connection = *workspace().data;
        if (!connection.accounts().session(request.get_param_value("cuid"))) {
            response.status = 403;
            return;
        }
        bool known = video ? connection.catalogue().musicVideoByProductCode(productCode) ||
                                 connection.catalogue().hasConcertClip(productCode)
                           : connection.catalogue().songByProductCode(productCode).has_value();
        if (!known) {
            response.status = 404;
            return;
        }
        if (video) {
            sendFile(request, requested, response,
                     std::make_shared<const std::string>(AviClipMaker::clip(productCode)), "video/x-msvideo",
                     faults, "stream");
        } else {
            sendFile(request, requested, response,
                     std::make_shared<const std::string>(ToneMaker::wav(productCode)), "audio/wav", faults,
                     "stream");
        }
    }

    ServiceOptions options;
    ServiceData data;  // opens or makes the data; the serving threads have connections of their own
    RateLimiter limiter;
    FaultSwitches faults;
    std::mutex workspaceLock;
    std::map<std::thread::id, std::unique_ptr<Workspace>> workspaces;  // per serving thread
    std::mutex pictureLock;
    // Drawn pictures by kind and file name; an answer being sent holds its own reference, so a
    // picture dropped from here stays alive until it has been written.
    std::map<std::string, std::shared_ptr<const Picture>> pictures;
    std::deque<std::string> pictureOrder;  // their keys, oldest first
    std::size_t pictureBytes = 0;          // their encoded size
    Turnstile pictureDrawing{
        std::clamp(kPictureDrawingsPerCore * std::thread::hardware_concurrency(), 1u, kMaxPictureDrawings)};
    HttpServer http;
    std::thread listener;
    std::atomic<bool> listenerDone{false};  // listen_after_bind() has returned
    int boundPort = 0;
};

CatalogueService::CatalogueService(const ServiceOptions& options, Clock clock)
    : m_server(std::make_unique<Server>(options, std::move(clock))) {}

CatalogueService::~CatalogueService() {
    stop();
}

int CatalogueService::start() {
    Server& server = *m_server;
    if (server.options.port == 0) {
        server.boundPort = server.http.bind_to_any_port(server.options.host);
    } else if (server.http.bind_to_port(server.options.host, server.options.port)) {
        server.boundPort = server.options.port;
    } else {
        server.boundPort = -1;
    }
    if (server.boundPort <= 0) {
        throw std::runtime_error("cannot listen on " + server.options.host + ":" +
                                 std::to_string(server.options.port));
    }
    server.http.widenBacklog(kListenBacklog);
    server.listenerDone = false;
    server.listener = std::thread([&server] {
        server.http.listen_after_bind();
        server.listenerDone = true;
    });
    // The server's stop() does nothing until its loop runs; a stop() right after start() would
    // otherwise leave the listener waiting in accept() for good.
    while (!server.http.is_running() && !server.listenerDone) {
        std::this_thread::yield();
    }
    return server.boundPort;
}

void CatalogueService::stop() {
    m_server->http.stop();
    if (m_server->listener.joinable()) {
        m_server->listener.join();
    }
}

int CatalogueService::port() const {
    return m_server->boundPort;
}

std::string CatalogueService::baseUrl() const {
    return m_server->ownBaseUrl();
}

FaultSwitches& CatalogueService::faults() {
    return m_server->faults;
}

ServiceData& CatalogueService::data() {
    return m_server->data;
}

}  // namespace service
