#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/JniHelper.h"

namespace engine {

// A host for tests, on the in-process backend of JniHelper: defines host methods, records every
// call to them with its arguments, and answers each with its configured result. A method it does
// not define stays missing. Its methods are removed when it is destroyed.
class JniHelperTestHost {
public:
    struct Call {
        std::string classPath;
        std::string method;
        std::string signature;
        JniArgs args;
    };

    JniHelperTestHost();
    ~JniHelperTestHost();
    JniHelperTestHost(const JniHelperTestHost&) = delete;
    JniHelperTestHost& operator=(const JniHelperTestHost&) = delete;

    // Defines the method, or changes the answer of one already defined; the result's type must be
    // the signature's result type (void by default).
    void define(const std::string& classPath, const std::string& method, const std::string& signature,
                JniValue result = JniValue());
    // The neutral answer of a signature's result type: 0, false, 1.0 for a float, "" or nothing.
    static JniValue neutralResultFor(const std::string& signature);
    void remove(const std::string& classPath, const std::string& method, const std::string& signature);

    std::vector<Call> calls() const;  // every call so far, in order
    std::vector<Call> callsTo(const std::string& method) const;
    void clearCalls();

private:
    struct State;
    std::shared_ptr<State> m_state;  // shared with the registered methods
};

}  // namespace engine
