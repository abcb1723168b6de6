/*
 * Registers callbacks with JniHelper that record each call and return a fixed answer, and
 * unregisters them on destruction. The recordings live in a shared State, which the callbacks
 * reach through a weak pointer and a mutex guards. Tests read copies of the list, so later calls
 * don't change what they hold.
 */
#include "tests/support/JniHelperTestHost.h"

#include <mutex>
#include <tuple>

namespace engine {

struct JniHelperTestHost::State {
    mutable std::mutex mutex;
    std::vector<Call> calls;
    std::vector<std::tuple<std::string, std::string, std::string>> defined;
};

JniHelperTestHost::JniHelperTestHost() : m_state(std::make_shared<State>()) {}

JniHelperTestHost::~JniHelperTestHost() {
    // Neither a repeated define() nor remove() prunes this list, so the same triple can be
    // unregistered more than once.
    for (const auto& [classPath, method, signature] : m_state->defined) {
        JniHelper::unregisterStaticMethod(classPath, method, signature);
    }
}

void JniHelperTestHost::define(const std::string& classPath, const std::string& method,
                               const std::string& signature, JniValue result) {
    {
        // The lock covers only the list and is released before JniHelper is called.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->defined.emplace_back(classPath, method, signature);
    }
    // The callback doesn't keep State alive: once the host is gone, lock() yields null and the
    // call returns its answer unrecorded.
    std::weak_ptr<State> state = m_state;
    JniHelper::registerStaticMethod(
        classPath, method, signature, [state, classPath, method, signature, result](const JniArgs& args) {
            if (auto recording = state.lock()) {
                std::lock_guard<std::mutex> lock(recording->mutex);
                recording->calls.push_back(Call{classPath, method, signature, args});
            }
            return result;
        });
}

void JniHelperTestHost::remove(const std::string& classPath, const std::string& method,
                               const std::string& signature) {
    JniHelper::unregisterStaticMethod(classPath, method, signature);
}

std::vector<JniHelperTestHost::Call> JniHelperTestHost::calls() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->calls;
}

std::vector<JniHelperTestHost::Call> JniHelperTestHost::callsTo(const std::string& method) const {
    std::vector<Call> matching;
    // calls() returns a copy that lives until the loop ends, so moving its entries out leaves the
    // recording intact.
    for (auto& call : calls()) {
        if (call.method == method) {
            matching.push_back(std::move(call));
        }
    }
    return matching;
}

void JniHelperTestHost::clearCalls() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->calls.clear();
}

JniValue JniHelperTestHost::neutralResultFor(const std::string& signature) {
    // A JNI signature ends with its result type: "(I)Z" ends in 'Z', and an object type ends in
    // ';'. An empty signature counts as void.
    switch (signature.empty() ? 'V' : signature.back()) {
        case 'I':
            return JniValue(0);
        case 'Z':
            return JniValue(false);
        case 'F':
            return JniValue(1.0f);
        case ';':
            return JniValue("");
        default:
            return JniValue();
    }
}

}  // namespace engine
