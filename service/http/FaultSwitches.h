#pragma once

#include <json/value.h>

#include <mutex>
#include <optional>
#include <string>

namespace service {

// Faults the tests switch on to see how the client copes: added latency before every answer, a chosen
// HTTP status or a cut-off JSON body for one operation, connections dropped without an answer (and
// file answers of that operation cut off where they are), and streams sent at a set pace.
// An operation is a catalogue "act" ("getNewAlbum"), "search", an account step ("login", "create",
// "forgotpassword", "lostactivatemail"), "picture" or "stream"; "*" stands for all of them.
// All off by default. Thread-safe: the control path changes them while requests are served.
class FaultSwitches {
public:
    struct Settings {
        int latencyMilliseconds = 0;
        std::string statusOperation;
        int status = 0;
        std::string malformedOperation;
        std::string dropOperation;
        int streamBytesPerSecond = 0;  // 0: as fast as the connection takes them
    };

    // One switch by name: "latency" (milliseconds), "status" ("OPERATION:CODE"), "malformed" and "drop"
    // (an operation; "" switches it off), "pace" (stream bytes per second, 0 off), "reset" (any value).
    // False when the name or value is not understood.
    bool apply(const std::string& name, const std::string& value);

    Settings settings() const;
    Json::Value describe() const;

    int latencyMilliseconds() const;
    std::optional<int> statusFor(const std::string& operation) const;
    bool malformedFor(const std::string& operation) const;
    bool dropFor(const std::string& operation) const;
    int streamBytesPerSecond() const;

private:
    static bool matches(const std::string& pattern, const std::string& operation);

    mutable std::mutex m_lock;
    Settings m_settings;
};

}  // namespace service
