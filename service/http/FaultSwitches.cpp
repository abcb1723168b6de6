/*
 * Holds one set of fault settings that apply changes and the query methods read. Numbers and the
 * status text are checked before they are stored, so a refused value leaves the former settings
 * standing. Readers copy the whole set under the lock and then work on the copy, so no caller
 * holds the lock while it serves a request.
 */
#include "http/FaultSwitches.h"

#include <algorithm>
#include <cctype>

namespace service {

namespace {

// Accepts digits only, so signs and spaces are refused. The cap of seven digits keeps stoi from
// overflowing; "007" gives 7.
std::optional<int> parseNumber(const std::string& text, int low, int high) {
    if (text.empty() || text.size() > 7 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return std::nullopt;
    }
    int value = std::stoi(text);
    if (value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

bool FaultSwitches::apply(const std::string& name, const std::string& value) {
    // Held until the return. The mutex is not recursive, so settings() and the methods built on it
    // must not be called from here.
    std::lock_guard<std::mutex> guard(m_lock);
    if (name == "reset") {
        m_settings = Settings();
        return true;
    }
    if (name == "latency") {
        std::optional<int> milliseconds = parseNumber(value, 0, 60000);
        if (!milliseconds) {
            return false;
        }
        m_settings.latencyMilliseconds = *milliseconds;
        return true;
    }
    if (name == "status") {
        if (value.empty()) {
            m_settings.statusOperation.clear();
            m_settings.status = 0;
            return true;
        }
        // The last colon divides operation from code: "login:503" gives login and 503. ":503" is
        // refused, since an empty operation means the switch is off.
        std::size_t colon = value.rfind(':');
        std::optional<int> status =
            colon == std::string::npos ? std::nullopt : parseNumber(value.substr(colon + 1), 100, 599);
        if (!status || colon == 0) {
            return false;
        }
        m_settings.statusOperation = value.substr(0, colon);
        m_settings.status = *status;
        return true;
    }
    if (name == "malformed") {
        m_settings.malformedOperation = value;
        return true;
    }
    if (name == "drop") {
        m_settings.dropOperation = value;
        return true;
    }
    if (name == "pace") {
        std::optional<int> bytesPerSecond = parseNumber(value, 0, 100000000);
        if (!bytesPerSecond) {
            return false;
        }
        m_settings.streamBytesPerSecond = *bytesPerSecond;
        return true;
    }
    return false;
}

FaultSwitches::Settings FaultSwitches::settings() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_settings;
}

Json::Value FaultSwitches::describe() const {
    // One copy serves all members, so the description shows a single moment even while apply runs
    // in another thread.
    Settings current = settings();
    Json::Value description;
    description["latency"] = current.latencyMilliseconds;
    description["status"] = current.statusOperation.empty()
                                ? std::string()
                                : current.statusOperation + ":" + std::to_string(current.status);
    description["malformed"] = current.malformedOperation;
    description["drop"] = current.dropOperation;
    description["pace"] = current.streamBytesPerSecond;
    return description;
}

int FaultSwitches::latencyMilliseconds() const {
    return settings().latencyMilliseconds;
}

std::optional<int> FaultSwitches::statusFor(const std::string& operation) const {
    // Operation and code come from the same copy; two separate reads could pair one setting's
    // operation with another's code.
    Settings current = settings();
    if (matches(current.statusOperation, operation)) {
        return current.status;
    }
    return std::nullopt;
}

bool FaultSwitches::malformedFor(const std::string& operation) const {
    return matches(settings().malformedOperation, operation);
}

bool FaultSwitches::dropFor(const std::string& operation) const {
    return matches(settings().dropOperation, operation);
}

int FaultSwitches::streamBytesPerSecond() const {
    return settings().streamBytesPerSecond;
}

bool FaultSwitches::matches(const std::string& pattern, const std::string& operation) {
    // An empty pattern is off and matches nothing, not even an empty operation.
    return !pattern.empty() && (pattern == "*" || pattern == operation);
}

}  // namespace service
