#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace service {

// How the service is started: address, data directory, catalogue seed, request limit and the fault
// switches that are on from the start. The default address is the one compiled into the client.
struct ServiceOptions {
    std::string host;
    int port = 0;  // 0 asks the system for a free port (tests)
    std::string dataDirectory = "cantora-service-data";
    uint64_t seed = 1;
    int rateLimitRequests = 20;  // per subject (account, social id, device) and account step...
    int rateLimitSeconds = 60;   // ...within this window
    int sessionIdleDays = 30;    // a session not used for this long ends
    std::vector<std::pair<std::string, std::string>> faults;  // FaultSwitches::apply(name, value)

    ServiceOptions();  // the compiled-in host and port

    // Reads the command line; none, with the reason in `error`, when it cannot be used. "--help"
    // answers none with the usage text as the error.
    static std::optional<ServiceOptions> parse(const std::vector<std::string>& arguments, std::string& error);
    static std::string usage();
};

}  // namespace service
