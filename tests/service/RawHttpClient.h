#pragma once

#include <map>
#include <string>

namespace service::testing {

// An answer as it came off the wire; header names in lower case.
struct RawAnswer {
    int status = 0;  // 0 when no answer could be read
    std::map<std::string, std::string> headers;
    std::string body;

    std::string header(const std::string& lowerCaseName) const;  // "" when absent
};

// Sends requests exactly as the test writes them, from a chosen loopback address, and reads the whole
// answer. It makes the requests an ordinary HTTP client will not: hundreds of ranges, a foreign Host,
// any method, several clients at distinct addresses.
class RawHttpClient {
public:
    explicit RawHttpClient(int port, std::string fromAddress = "127.0.0.1")
        : m_port(port), m_fromAddress(std::move(fromAddress)) {}

    // "METHOD target HTTP/1.1" with the Host (by default the service's own address), "Connection:
    // close" and the extra header lines ("Name: value\r\n" each).
    RawAnswer send(const std::string& method, const std::string& target, const std::string& extraHeaders = "",
                   const std::string& host = "") const;
    RawAnswer get(const std::string& target, const std::string& extraHeaders = "") const {
        return send("GET", target, extraHeaders);
    }

private:
    int m_port;
    std::string m_fromAddress;
};

}  // namespace service::testing
