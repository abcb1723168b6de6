/*
 * Turns the command line into a ServiceOptions value that starts from the defaults and is
 * overwritten option by option. Parsing stops at the first unusable argument, with the reason in
 * the error string and no options returned. Numbers are checked for digits and length before
 * conversion, so the conversions cannot throw. The loopback check waits until the loop is over,
 * because --allow-remote may stand before or after --host. Fault switches are only collected here,
 * as pairs of name and value.
 */
#include "ServiceOptions.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <set>

#ifndef CANTORA_SERVICE_DEFAULT_ADDRESS
#error "CANTORA_SERVICE_DEFAULT_ADDRESS must name the host:port the client is built with"
#endif

namespace service {

namespace {

// Refuses empty text, signs and spaces. Eighteen digits at most keep the value below 2^63, so a
// 64-bit conversion cannot overflow; callers that convert to int add a tighter length limit.
bool isDigits(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The tests run in order: five digits at most fit an int, so stoi is reached only with text it can
// convert. "65535" passes, "65536" does not, and "0" is a valid port.
std::optional<int> portOf(const std::string& text) {
    if (!isDigits(text) || text.size() > 5 || std::stoi(text) > 65535) {
        return std::nullopt;
    }
    return std::stoi(text);
}

// The service has no transport security and its control paths trust this machine: it listens on
// another address only when asked explicitly.
bool isLoopbackAddress(const std::string& host) {
    in_addr v4{};
    in6_addr v6{};
    return host == "localhost" ||
           (inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127) ||
           (inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6));
}

// A name added here also needs a branch in parse(); without one, its value would be consumed and
// have no effect.
const std::set<std::string> kOptionsWithValue = {"--host",         "--port",    "--data", "--seed",
                                                 "--rate-limit",   "--latency", "--fail", "--malformed",
                                                 "--session-idle", "--drop"};

}  // namespace

ServiceOptions::ServiceOptions() {
    std::string address = CANTORA_SERVICE_DEFAULT_ADDRESS;
    std::size_t colon = address.rfind(':');
    host = address.substr(0, colon);
    port = colon == std::string::npos ? 80 : portOf(address.substr(colon + 1)).value_or(80);
}

std::optional<ServiceOptions> ServiceOptions::parse(const std::vector<std::string>& arguments,
                                                    std::string& error) {
    ServiceOptions options;
    bool allowRemote = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--help" || name == "-h") {
            error = usage();
            return std::nullopt;
        }
        if (name == "--allow-remote") {
            allowRemote = true;
            continue;
        }
        if (kOptionsWithValue.count(name) == 0) {
            error = "unknown option " + name;
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            error = "missing value after " + name;
            return std::nullopt;
        }
        // Advancing i consumes the value, so the loop does not read it as the next option.
        const std::string& value = arguments[++i];
        if (name == "--host") {
            options.host = value;
        } else if (name == "--port") {
            std::optional<int> port = portOf(value);
            if (!port) {
                error = "--port wants a number from 0 to 65535";
                return std::nullopt;
            }
            options.port = *port;
        } else if (name == "--data") {
            options.dataDirectory = value;
        } else if (name == "--seed") {
            if (!isDigits(value)) {
                error = "--seed wants a whole number";
                return std::nullopt;
            }
            options.seed = std::stoull(value);
        } else if (name == "--rate-limit") {
            // "20/60" gives 20 requests in 60 seconds. Without a slash the seconds are empty, and
            // "20/60/5" leaves "60/5"; isDigits() refuses both. Six digits at most fit an int, and
            // zero is refused on either side.
            std::size_t slash = value.find('/');
            std::string count = value.substr(0, slash);
            std::string seconds = slash == std::string::npos ? "" : value.substr(slash + 1);
            if (!isDigits(count) || !isDigits(seconds) || count.size() > 6 || seconds.size() > 6 ||
                std::stoi(count) == 0 || std::stoi(seconds) == 0) {
                error = "--rate-limit wants REQUESTS/SECONDS, for instance 20/60";
                return std::nullopt;
            }
            options.rateLimitRequests = std::stoi(count);
            options.rateLimitSeconds = std::stoi(seconds);
        } else if (name == "--session-idle") {
            if (!isDigits(value) || value.size() > 5 || std::stoi(value) == 0) {
                error = "--session-idle wants a number of days from 1 to 99999";
                return std::nullopt;
            }
            options.sessionIdleDays = std::stoi(value);
        } else if (name == "--latency") {
            // Fault options add up in the order given, whereas a repeated --host or --port keeps
            // only its last value.
            options.faults.emplace_back("latency", value);
        } else if (name == "--fail") {
            // Splits at the last equals sign and joins again with a colon: "getNewAlbum=500"
            // becomes "getNewAlbum:500", the form that the run-time status switch takes. The
            // status itself is not checked here.
            std::size_t equals = value.rfind('=');
            if (equals == std::string::npos) {
                error = "--fail wants OPERATION=STATUS, for instance getNewAlbum=500";
                return std::nullopt;
            }
            options.faults.emplace_back("status", value.substr(0, equals) + ":" + value.substr(equals + 1));
        } else if (name == "--malformed") {
            options.faults.emplace_back("malformed", value);
        } else if (name == "--drop") {
            options.faults.emplace_back("drop", value);
        }
    }
    // This covers the compiled-in default host as well as one given with --host.
    if (!allowRemote && !isLoopbackAddress(options.host)) {
        error = "--host " + options.host +
                " is not a loopback address; add --allow-remote to listen on it (the service has no "
                "transport security)";
        return std::nullopt;
    }
    return options;
}

// parse() returns this text as its error for --help, so a caller cannot tell help from a failure
// by the empty result alone.
std::string ServiceOptions::usage() {
    return "usage: cantora-service [options]\n"
           "  --host HOST            address to listen on (default 127.0.0.1); a loopback address\n"
           "                         (127.0.0.0/8, ::1, localhost) unless --allow-remote is given\n"
           "  --allow-remote         allow a --host that is not a loopback address\n"
           "  --port PORT            port to listen on (default from CANTORA_SERVICE_HOST; 0 = any free "
           "port)\n"
           "  --data DIR             data directory, created and filled at first start\n"
           "                         (default ./cantora-service-data)\n"
           "  --seed N               catalogue seed used when the data directory is new (default 1)\n"
           "  --rate-limit N/SECS    account requests allowed per account, device or client address and\n"
           "                         window (default 20/60)\n"
           "  --session-idle DAYS    a session not used for DAYS days ends (default 30)\n"
           "  --latency MS           wait MS milliseconds before every answer\n"
           "  --fail OPERATION=CODE  answer OPERATION with HTTP status CODE\n"
           "  --malformed OPERATION  cut the JSON body of OPERATION short\n"
           "  --drop OPERATION       close the connection of OPERATION without an answer\n"
           "OPERATION is a catalogue act (getNewAlbum, ...), search, login, create, forgotpassword,\n"
           "lostactivatemail, picture, stream, or * for all. The switches can also be changed at run time\n"
           "from loopback: GET "
           "/_control/faults?latency=MS&status=OPERATION:CODE&malformed=OP&drop=OP&reset=1\n";
}

}  // namespace service
