#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "ServiceData.h"
#include "accounts/Clock.h"

namespace service {
class CatalogueService;
}

namespace service::testing {

// A clock the test moves by hand; a running service's threads may read it meanwhile.
struct ManualClock {
    std::atomic<int64_t> now{1700000000000};  // a fixed instant, in milliseconds since the epoch
    Clock clock() {
        return [this] { return now.load(); };
    }
};

// A private data directory holding a freshly generated catalogue with the sample accounts. The first
// use per test binary and seed generates a template; later uses copy it, so that a test that starts
// from new data costs a file copy instead of a catalogue generation.
class TestDataDirectory {
public:
    explicit TestDataDirectory(uint64_t seed = 1);
    TestDataDirectory(const TestDataDirectory&) = delete;
    TestDataDirectory& operator=(const TestDataDirectory&) = delete;
    ~TestDataDirectory();

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// The demo service on a fresh TestDataDirectory and an ephemeral loopback port, reached by the
// client in this process through its HTTP proxy setting, which points at the service (the other
// proxy settings are cleared), so that the client's compiled-in addresses land there. Destroying
// it clears the proxy setting and stops the service.
class ProxiedService {
public:
    explicit ProxiedService(int rateLimitRequests);
    ProxiedService(const ProxiedService&) = delete;
    ProxiedService& operator=(const ProxiedService&) = delete;
    ~ProxiedService();

    CatalogueService& service() { return *m_service; }

private:
    TestDataDirectory m_data;
    std::unique_ptr<CatalogueService> m_service;
};

// Removes a directory tree (test data only).
void removeTree(const std::string& path);
std::string makeTemporaryDirectory();

}  // namespace service::testing
