#pragma once

#include <jni.h>

#include <optional>
#include <string>

#include "engine/platform/JniHelper.h"

namespace engine {

// The JNI backend of JniHelper, and the text conversions that native entry points need.
// Texts cross as real UTF-8 in both directions (through java.lang.String's UTF-8 charset, not
// JNI's modified UTF-8), so characters outside the basic plane and malformed bytes are safe.
class JniHelperJavaVm {
public:
    // The Java environment of the calling thread, attaching the thread when needed; null when the
    // virtual machine refuses.
    static JNIEnv* environment(JavaVM* vm);

    static std::optional<JniValue> callStatic(JavaVM* vm, const std::string& classPath,
                                              const std::string& method, const std::string& signature,
                                              const JniSignature& parsed, const JniArgs& args);

    static std::string toUtf8(JNIEnv* env, jstring text);            // "" for null
    static jstring newString(JNIEnv* env, const std::string& utf8);  // a new local reference
};

}  // namespace engine
