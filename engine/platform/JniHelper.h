#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct JavaVM_;

namespace engine {

// One argument or result crossing the Java bridge. Texts are UTF-8; a null text is "".
class JniValue {
public:
    enum class Type { Void, Bool, Int, Long, Float, String };

    JniValue() = default;  // the result of a void method
    JniValue(bool value) : m_type(Type::Bool), m_int(value) {}
    JniValue(int value) : m_type(Type::Int), m_int(value) {}
    JniValue(int64_t value) : m_type(Type::Long), m_int(value) {}
    JniValue(float value) : m_type(Type::Float), m_float(value) {}
    JniValue(const char* text) : m_type(Type::String), m_text(text ? text : "") {}
    JniValue(std::string text) : m_type(Type::String), m_text(std::move(text)) {}

    Type type() const { return m_type; }
    // Each accessor answers its type's zero value ("" for texts) when the value has another type.
    bool asBool() const { return m_type == Type::Bool && m_int != 0; }
    int asInt() const { return m_type == Type::Int ? static_cast<int>(m_int) : 0; }
    int64_t asLong() const { return m_type == Type::Long ? m_int : 0; }
    float asFloat() const { return m_type == Type::Float ? m_float : 0.0f; }
    const std::string& asString() const;

    // The JNI type descriptor of the value: "V", "Z", "I", "J", "F" or "Ljava/lang/String;".
    const char* descriptor() const;
    std::string describe() const;  // readable form for test messages, e.g. int 5 or "text"

    bool operator==(const JniValue& other) const;
    bool operator!=(const JniValue& other) const { return !(*this == other); }

private:
    Type m_type = Type::Void;
    int64_t m_int = 0;
    float m_float = 0.0f;
    std::string m_text;
};

using JniArgs = std::vector<JniValue>;

// The parameter and result types of a JNI method signature, limited to the types the bridge
// carries: Z, I, J, F, Ljava/lang/String; and V for the result.
struct JniSignature {
    std::vector<JniValue::Type> parameters;
    JniValue::Type result = JniValue::Type::Void;

    static std::optional<JniSignature> parse(const std::string& signature);  // nothing when malformed
    bool accepts(const JniArgs& args) const;
};
// A host method of the in-process backend: receives the arguments, answers the result.
using JniStaticMethod = std::function<JniValue(const JniArgs& args)>;

// Calls static methods of the host's Java classes. Two backends: an in-process registry of
// host methods (the desktop host and the test host register theirs), and a Java virtual machine
// (one that loaded the core, or one started in-process). While a virtual machine is set, calls go
// to it; otherwise to the registry.
class JniHelper {
public:
    // Calls classPath.method with that JNI signature, e.g. "(Ljava/lang/String;I)Z". Answers
    // nothing when the class or method is missing, when the arguments do not fit the signature,
    // or when the method throws.
    static std::optional<JniValue> callStatic(const std::string& classPath, const std::string& method,
                                              const std::string& signature, const JniArgs& args = {});

    // In-process backend. A new registration under the same class, name and signature replaces
    // the old one. Host methods may be called from any thread.
    static void registerStaticMethod(const std::string& classPath, const std::string& method,
                                     const std::string& signature, JniStaticMethod body);
    static void unregisterStaticMethod(const std::string& classPath, const std::string& method,
                                       const std::string& signature);

    // JNI backend. The virtual machine is not owned; null returns the calls to the registry.
    static void setJavaVM(JavaVM_* vm);
    static JavaVM_* getJavaVM();
};

}  // namespace engine
