#include "CatalogueService.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <json/writer.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <thread>

#include "ServiceData.h"
#include "accounts/RateLimiter.h"
#include "http/AccountApi.h"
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

std::string jsonText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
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

    // Addresses in answers name the host the client asked for, so that they work whichever loopback
    // name it used; a Host header that is not a plain host[:port] falls back to the bound address.
    MediaLinks linksFor(const httplib::Request& request) const {
        static const std::regex kPlainHost(
            "[A-Za-z0-9.\\-]+(:[0-9]{1,5})?|\\[[0-9a-fA-F:]+\\](:[0-9]{1,5})?");
        std::string host = request.get_header_value("Host");
        if (!std::regex_match(host, kPlainHost)) {
            host = hostAndPort(options.host, boundPort);
        }
        return MediaLinks("http://" + host);
    }

    void sendJson(const httplib::Request& request, httplib::Response& response, const ApiAnswer& answer) {
        std::string body = jsonText(answer.body);
        if (faults.malformedFor(operationOf(request))) {
            body = body.substr(0, body.size() / 2);
        }
        response.status = answer.status;
        response.set_content(body, kJsonType);
    }

    using ApiCall = std::function<ApiAnswer(Workspace&, const QueryParams&, const MediaLinks&)>;

    void serveApi(const std::string& pattern, ApiCall call) {
        http.Get(kAbsoluteForm + pattern,
                 [this, call](const httplib::Request& request, httplib::Response& response) {
                     QueryParams query(std::multimap<std::string, std::string>(request.params.begin(),
                                                                               request.params.end()));
                     MediaLinks links = linksFor(request);
                     sendJson(request, response, call(workspace(), query, links));
                 });
    }

    void installRoutes() {
        http.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
            return applyFaults(request, response);
        });
        http.set_exception_handler(
            [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
                response.status = 500;
                response.set_content("{\"status\":\"SERVER_ERROR\"}", kJsonType);
            });

        serveApi("/api\\.do", [](Workspace& work, const QueryParams& query, const MediaLinks& links) {
            return work.catalogueApi.handle(query, links);
        });
        serveApi("/api/v1/search/multi",
                 [](Workspace& work, const QueryParams& query, const MediaLinks& links) {
                     return work.searchApi.handle(query, links);
                 });
        serveApi("/v1/login/?", [](Workspace& work, const QueryParams& query, const MediaLinks&) {
            return work.accountApi.login(query);
        });
        serveApi("/v1/account/create",
                 [](Workspace& work, const QueryParams& query, const MediaLinks& links) {
                     return work.accountApi.create(query, links.base());
                 });
        serveApi("/v1/account/forgotpassword",
                 [](Workspace& work, const QueryParams& query, const MediaLinks& links) {
                     return work.accountApi.forgotPassword(query, links.base());
                 });
        serveApi("/v1/account/lostactivatemail",
                 [](Workspace& work, const QueryParams& query, const MediaLinks& links) {
                     return work.accountApi.lostActivateMail(query, links.base());
                 });
        serveApi("/v1/account/activate", [](Workspace& work, const QueryParams& query, const MediaLinks&) {
            return work.accountApi.activate(query);
        });
        serveApi("/v1/account/resetpassword",
                 [](Workspace& work, const QueryParams& query, const MediaLinks&) {
                     return work.accountApi.resetPassword(query);
                 });

        http.Get(kAbsoluteForm + R"(/img/([a-z]+)/([^/]+))",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     servePicture(request.matches[1], request.matches[2], response);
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
            if (!isLoopbackPeer(request.remote_addr)) {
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
            if (!isLoopbackPeer(request.remote_addr)) {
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

    httplib::Server::HandlerResponse applyFaults(const httplib::Request& request,
                                                 httplib::Response& response) {
        std::string operation = operationOf(request);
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

    void servePicture(const std::string& kind, const std::string& file, httplib::Response& response) {
        std::string key = kind + "/" + file;
        std::optional<Picture> picture;
        {
            std::lock_guard<std::mutex> guard(pictureLock);
            auto cached = pictures.find(key);
            if (cached != pictures.end()) {
                picture = cached->second;
            }
        }
        if (!picture) {
            picture = pictureDrawing.pass([&] { return PictureMaker::draw(kind, file); });
            if (!picture) {
                response.status = 404;
                return;
            }
            std::lock_guard<std::mutex> guard(pictureLock);
            if (pictures.emplace(key, *picture).second) {
                pictureOrder.push_back(key);
                pictureBytes += picture->bytes.size();
            }
            // The oldest go first, so that a client paging through thousands of pictures keeps the
            // process's memory bounded by the budget instead of by the catalogue.
            while (pictureBytes > kPictureCacheBytes && !pictureOrder.empty()) {
                auto oldest = pictures.find(pictureOrder.front());
                pictureBytes -= oldest->second.bytes.size();
                pictures.erase(oldest);
                pictureOrder.pop_front();
            }
        }
        response.set_content(picture->bytes, picture->contentType.c_str());
    }

    // Streams play only for a session the service handed out, signed in or guest.
    void serveStream(const httplib::Request& request, httplib::Response& response, bool video) {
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
            response.set_content(AviClipMaker::clip(productCode), "video/x-msvideo");
        } else {
            response.set_content(ToneMaker::wav(productCode), "audio/wav");
        }
    }

    ServiceOptions options;
    ServiceData data;  // opens or makes the data; the serving threads have connections of their own
    RateLimiter limiter;
    FaultSwitches faults;
    std::mutex workspaceLock;
    std::map<std::thread::id, std::unique_ptr<Workspace>> workspaces;  // per serving thread
    std::mutex pictureLock;
    std::map<std::string, Picture> pictures;  // drawn pictures by kind and file name
    std::deque<std::string> pictureOrder;     // their keys, oldest first
    std::size_t pictureBytes = 0;             // their encoded size
    Turnstile pictureDrawing{
        std::clamp(kPictureDrawingsPerCore * std::thread::hardware_concurrency(), 1u, kMaxPictureDrawings)};
    HttpServer http;
    std::thread listener;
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
    server.listener = std::thread([&server] { server.http.listen_after_bind(); });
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
    return "http://" + hostAndPort(m_server->options.host, m_server->boundPort);
}

FaultSwitches& CatalogueService::faults() {
    return m_server->faults;
}

ServiceData& CatalogueService::data() {
    return m_server->data;
}

}  // namespace service
