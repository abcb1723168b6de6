/*
 * Checks a static Java call against its signature, hands it to one of two backends and checks the
 * type of the answer. The signature is parsed first, so both backends receive arguments of the
 * declared number and types. The registry finds a host function only under exactly the same class,
 * method and signature text. Failures are reported as an empty optional, which differs from the
 * void value that a successful void method answers.
 */
#include "engine/platform/JniHelper.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>

#include "engine/base/Log.h"
#include "engine/platform/JniHelperJavaVm.h"

namespace engine {
namespace {

using MethodKey = std::tuple<std::string, std::string, std::string>;  // class path, name, signature

// The mutex guards the map and is held only for lookups and changes, not while a host function
// runs.
struct Registry {
    std::mutex mutex;
    std::map<MethodKey, JniStaticMethod> methods;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// Atomic because the machine may be set on one thread while others make calls.
std::atomic<JavaVM*> s_javaVM{nullptr};

// Reads one type descriptor at position and moves position past it; on failure position stays
// where it was. The position must not lie beyond the end of the text.
std::optional<JniValue::Type> typeOfDescriptor(const std::string& signature, size_t& position) {
    switch (signature[position]) {
        case 'Z':
            ++position;
            return JniValue::Type::Bool;
        case 'I':
            ++position;
            return JniValue::Type::Int;
        case 'J':
            ++position;
            return JniValue::Type::Long;
        case 'F':
            ++position;
            return JniValue::Type::Float;
        case 'V':
            ++position;
            return JniValue::Type::Void;
        case 'L': {
            static const std::string kString = "Ljava/lang/String;";
            // compare stops at the end of the signature, so a cut-off class name simply does not
            // match. Other classes and arrays are refused.
            if (signature.compare(position, kString.size(), kString) != 0) {
                return std::nullopt;
            }
            position += kString.size();
            return JniValue::Type::String;
        }
        default:
            return std::nullopt;
    }
}

std::optional<JniValue> callRegistered(const std::string& classPath, const std::string& method,
                                       const std::string& signature, const JniArgs& args) {
    // A copy, so the function stays alive if another thread replaces or unregisters it while it
    // runs.
    JniStaticMethod body;
    {
        Registry& methods = registry();
        std::lock_guard<std::mutex> lock(methods.mutex);
        auto found = methods.methods.find(MethodKey(classPath, method, signature));
        if (found == methods.methods.end()) {
            return std::nullopt;
        }
        body = found->second;  // called outside the lock: a host method may call back in
    }
    return body(args);
}

}  // namespace

// The reference points into this value or at a static empty text, so it must not be kept longer
// than the value.
const std::string& JniValue::asString() const {
    static const std::string kEmpty;
    return m_type == Type::String ? m_text : kEmpty;
}

const char* JniValue::descriptor() const {
    switch (m_type) {
        case Type::Bool:
            return "Z";
        case Type::Int:
            return "I";
        case Type::Long:
            return "J";
        case Type::Float:
            return "F";
        case Type::String:
            return "Ljava/lang/String;";
        case Type::Void:
            break;
    }
    return "V";
}

std::string JniValue::describe() const {
    switch (m_type) {
        case Type::Bool:
            return m_int ? "true" : "false";
        case Type::Int:
            return "int " + std::to_string(m_int);
        case Type::Long:
            return "long " + std::to_string(m_int);
        case Type::Float: {
            // The %g text of a float, such as -1.17549e-38, takes about a dozen characters, so
            // prefix and terminator fit easily.
            char text[32];
            std::snprintf(text, sizeof(text), "float %g", static_cast<double>(m_float));
            return text;
        }
        case Type::String:
            return "\"" + m_text + "\"";
        case Type::Void:
            break;
    }
    return "void";
}

// The types are compared first because bool, int and long share m_int: true and int 1 are
// different values. Floats compare exactly, so a NaN does not equal itself. Two void values are
// equal, as both hold m_int 0.
bool JniValue::operator==(const JniValue& other) const {
    if (m_type != other.m_type) {
        return false;
    }
    switch (m_type) {
        case Type::Float:
            return m_float == other.m_float;
        case Type::String:
            return m_text == other.m_text;
        default:
            return m_int == other.m_int;
    }
}

// Walks the text once. For "(Ljava/lang/String;I)Z" the position goes from 1 to 19 after the
// string and to 20 after I, where the loop meets ')'; the result is read at 21 and ends at 22, the
// size of the text.
std::optional<JniSignature> JniSignature::parse(const std::string& signature) {
    if (signature.empty() || signature[0] != '(') {
        return std::nullopt;
    }
    JniSignature parsed;
    size_t position = 1;
    while (position < signature.size() && signature[position] != ')') {
        auto type = typeOfDescriptor(signature, position);
        // V is allowed only as the result, so "(V)V" is malformed.
        if (!type || *type == JniValue::Type::Void) {
            return std::nullopt;
        }
        parsed.parameters.push_back(*type);
    }
    // The text ended before a ')', as in "(I".
    if (position >= signature.size()) {
        return std::nullopt;
    }
    ++position;  // ')'
    if (position >= signature.size()) {
        return std::nullopt;
    }
    auto result = typeOfDescriptor(signature, position);
    // Nothing may follow the result type: "()VI" is refused.
    if (!result || position != signature.size()) {
        return std::nullopt;
    }
    parsed.result = *result;
    return parsed;
}

// Types must match exactly, without widening: an int argument does not fit J, so the caller must
// pass an int64_t.
bool JniSignature::accepts(const JniArgs& args) const {
    if (args.size() != parameters.size()) {
        return false;
    }
    for (size_t index = 0; index < args.size(); ++index) {
        if (args[index].type() != parameters[index]) {
            return false;
        }
    }
    return true;
}

std::optional<JniValue> JniHelper::callStatic(const std::string& classPath, const std::string& method,
                                              const std::string& signature, const JniArgs& args) {
    auto parsed = JniSignature::parse(signature);
    if (!parsed || !parsed->accepts(args)) {
        log("JniHelper: arguments do not fit %s.%s%s", classPath.c_str(), method.c_str(), signature.c_str());
        return std::nullopt;
    }
    // Loaded once, so the whole call stays with one backend even if the machine is changed
    // meanwhile.
    JavaVM* vm = s_javaVM.load();
    std::optional<JniValue> result =
        vm ? JniHelperJavaVm::callStatic(vm, classPath, method, signature, *parsed, args)
           : callRegistered(classPath, method, signature, args);
    // The Java backend builds its answer from the parsed result type, so this check catches host
    // functions that answer another type.
    if (result && result->type() != parsed->result) {
        log("JniHelper: %s.%s%s answered %s", classPath.c_str(), method.c_str(), signature.c_str(),
            result->describe().c_str());
        return std::nullopt;
    }
    return result;
}

void JniHelper::registerStaticMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature, JniStaticMethod body) {
    Registry& methods = registry();
    std::lock_guard<std::mutex> lock(methods.mutex);
    // The signature is part of the key, so overloads of one method can be registered side by side.
    methods.methods[MethodKey(classPath, method, signature)] = std::move(body);
}

void JniHelper::unregisterStaticMethod(const std::string& classPath, const std::string& method,
                                       const std::string& signature) {
    Registry& methods = registry();
    std::lock_guard<std::mutex> lock(methods.mutex);
    methods.methods.erase(MethodKey(classPath, method, signature));
}

// Calls already under way keep the pointer they loaded, so the machine must outlive them.
void JniHelper::setJavaVM(JavaVM* vm) {
    s_javaVM.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return s_javaVM.load();
}

}  // namespace engine
