#pragma once

#include <memory>
#include <string>

#include "ServiceOptions.h"
#include "accounts/Clock.h"

namespace service {

class FaultSwitches;
class ServiceData;

// The demo service: the catalogue, search and account API, the pictures and the streams over HTTP.
// start() serves on a background thread, so that a test can run the service in its own process.
class CatalogueService {
public:
    explicit CatalogueService(const ServiceOptions& options, Clock clock = systemClock());  // opens the data
    CatalogueService(const CatalogueService&) = delete;
    CatalogueService& operator=(const CatalogueService&) = delete;
    ~CatalogueService();  // stops serving

    int start();  // binds and starts serving; the bound port (useful with port 0); throws when it cannot bind
    void stop();

    int port() const;
    std::string baseUrl() const;  // "http://host:port"
    FaultSwitches& faults();
    ServiceData& data();

private:
    struct Server;
    std::unique_ptr<Server> m_server;
};

}  // namespace service
