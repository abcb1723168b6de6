#include "CatalogueService.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <json/writer.h>
#include <netdb.h>
#include <sys/socket.h>

#include <atomic>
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

constexpr std::size_t kPictureCacheLimit = 4096;
const char* const kJsonType = "application/json; charset=utf-8";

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
    Server(const ServiceOptions& options, Clock clock)
        : options(options),
          data(options.dataDirectory, options.seed, clock),
          limiter(options.rateLimitRequests, options.rateLimitSeconds * 1000LL, clock),
          catalogueApi(data.catalogue(), data.accounts(), data.playlists()),
          searchApi(data.catalogue()),
          accountApi(data.accounts(), limiter) {
        for (const auto& fault : options.faults) {
            if (!faults.apply(fault.first, fault.second)) {
                throw std::invalid_argument("fault switch not understood: " + fault.first + " " +
                                            fault.second);
            }
        }
        installRoutes();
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

    using ApiCall = std::function<ApiAnswer(const QueryParams&, const MediaLinks&)>;

    void serveApi(const std::string& pattern, ApiCall call) {
        http.Get(kAbsoluteForm + pattern,
                 [this, call](const httplib::Request& request, httplib::Response& response) {
                     QueryParams query(std::multimap<std::string, std::string>(request.params.begin(),
                                                                               request.params.end()));
                     MediaLinks links = linksFor(request);
                     ApiAnswer answer;
                     {
                         std::lock_guard<std::mutex> guard(dataLock);
                         answer = call(query, links);
                     }
                     sendJson(request, response, answer);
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

        serveApi("/api\\.do", [this](const QueryParams& query, const MediaLinks& links) {
            return catalogueApi.handle(query, links);
        });
        serveApi("/api/v1/search/multi", [this](const QueryParams& query, const MediaLinks& links) {
            return searchApi.handle(query, links);
        });
        serveApi("/v1/login/?",
                 [this](const QueryParams& query, const MediaLinks&) { return accountApi.login(query); });
        serveApi("/v1/account/create", [this](const QueryParams& query, const MediaLinks& links) {
            return accountApi.create(query, links.base());
        });
        serveApi("/v1/account/forgotpassword", [this](const QueryParams& query, const MediaLinks& links) {
            return accountApi.forgotPassword(query, links.base());
        });
        serveApi("/v1/account/lostactivatemail", [this](const QueryParams& query, const MediaLinks& links) {
            return accountApi.lostActivateMail(query, links.base());
        });
        serveApi("/v1/account/activate",
                 [this](const QueryParams& query, const MediaLinks&) { return accountApi.activate(query); });
        serveApi("/v1/account/resetpassword", [this](const QueryParams& query, const MediaLinks&) {
            return accountApi.resetPassword(query);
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
            std::lock_guard<std::mutex> guard(dataLock);
            for (const OutboxMail& mail : data.accounts().outbox()) {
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
            picture = PictureMaker::draw(kind, file);
            if (!picture) {
                response.status = 404;
                return;
            }
            std::lock_guard<std::mutex> guard(pictureLock);
            if (pictures.size() >= kPictureCacheLimit) {
                pictures.clear();
            }
            pictures.emplace(key, *picture);
        }
        response.set_content(picture->bytes, picture->contentType.c_str());
    }

    // Streams play only for a session the service handed out, signed in or guest.
    void serveStream(const httplib::Request& request, httplib::Response& response, bool video) {
        std::string productCode = request.matches[1];
        bool known = false;
        {
            std::lock_guard<std::mutex> guard(dataLock);
            if (!data.accounts().session(request.get_param_value("cuid"))) {
                response.status = 403;
                return;
            }
            known = video ? data.catalogue().musicVideoByProductCode(productCode) ||
                                data.catalogue().hasConcertClip(productCode)
                          : data.catalogue().songByProductCode(productCode).has_value();
        }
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
    ServiceData data;
    RateLimiter limiter;
    CatalogueApi catalogueApi;
    SearchApi searchApi;
    AccountApi accountApi;
    FaultSwitches faults;
    std::mutex dataLock;  // one request at a time touches the database
    std::mutex pictureLock;
    std::map<std::string, Picture> pictures;  // drawn pictures by kind and file name
    httplib::Server http;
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
    return "http://" + hostAndPort(m_server->options.host, m_server->boundPort);
}

FaultSwitches& CatalogueService::faults() {
    return m_server->faults;
}

ServiceData& CatalogueService::data() {
    return m_server->data;
}

}  // namespace service
