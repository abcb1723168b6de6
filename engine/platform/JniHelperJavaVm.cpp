/*
 * Carries a checked call into a Java virtual machine: it gets the calling thread's environment,
 * finds the class and the static method, converts the arguments, calls and converts the answer
 * back. Texts travel as byte arrays, with a Java charset object doing the coding. Exceptions are
 * cleared soon after the calls that raise them, because few JNI functions may be used while one is
 * pending. Local references made during a call live in a frame that is popped on return. A thread
 * attached here stays attached until it ends, so its later calls skip that step.
 */
#include "engine/platform/JniHelperJavaVm.h"

#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Frees the local references a call makes, whatever way the call ends.
class LocalFrame {
public:
    // A failed push leaves no frame to pop, which is why the outcome is remembered.
    explicit LocalFrame(JNIEnv* env) : m_env(env), m_pushed(env->PushLocalFrame(16) == JNI_OK) {}
    ~LocalFrame() {
        if (m_pushed) {
            // Null means that no reference is carried out of the frame: those made inside are dead
            // afterwards, and only plain C++ values may leave.
            m_env->PopLocalFrame(nullptr);
        }
    }
    bool ok() const { return m_pushed; }

private:
    JNIEnv* m_env;
    bool m_pushed;
};

// True when the last JNI call threw; the exception is cleared so the caller goes on.
bool threw(JNIEnv* env) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionClear();
    return true;
}

jobject utf8Charset(JNIEnv* env) {
    jclass charsets = env->FindClass("java/nio/charset/StandardCharsets");
    if (threw(env) || !charsets) {
        return nullptr;
    }
    jfieldID field = env->GetStaticFieldID(charsets, "UTF_8", "Ljava/nio/charset/Charset;");
    // threw stands first so that a failed field lookup has its exception cleared before the next
    // JNI call.
    jobject charset = threw(env) || !field ? nullptr : env->GetStaticObjectField(charsets, field);
    // Every text conversion passes here: the class reference goes at once, so that a call with
    // many texts stays within its local frame.
    env->DeleteLocalRef(charsets);
    return threw(env) ? nullptr : charset;
}

// JNI has a separate call function for each kind of result, so the parsed type chooses it. The
// method must have been looked up with that same signature, and args must hold its parameters in
// order. Gives nothing when the Java method throws.
std::optional<JniValue> invoke(JNIEnv* env, jclass hostClass, jmethodID method, const JniSignature& parsed,
                               const jvalue* args) {
    JniValue result;
    switch (parsed.result) {
        case JniValue::Type::Void:
            env->CallStaticVoidMethodA(hostClass, method, args);
            break;
        case JniValue::Type::Bool:
            result = JniValue(env->CallStaticBooleanMethodA(hostClass, method, args) == JNI_TRUE);
            break;
        case JniValue::Type::Int:
            result = JniValue(static_cast<int>(env->CallStaticIntMethodA(hostClass, method, args)));
            break;
        case JniValue::Type::Long:
            result = JniValue(static_cast<int64_t>(env->CallStaticLongMethodA(hostClass, method, args)));
            break;
        case JniValue::Type::Float:
            result = JniValue(static_cast<float>(env->CallStaticFloatMethodA(hostClass, method, args)));
            break;
        case JniValue::Type::String: {
            auto text = static_cast<jstring>(env->CallStaticObjectMethodA(hostClass, method, args));
            // Checked here and not only after the switch, because toUtf8 makes further JNI calls.
            // A null text from Java becomes "".
            if (threw(env)) {
                return std::nullopt;
            }
            result = JniValue(JniHelperJavaVm::toUtf8(env, text));
            break;
        }
    }
    // After an exception the number returned has no meaning, so it is dropped.
    if (threw(env)) {
        return std::nullopt;
    }
    return result;
}

// Detaches a thread that the bridge attached when the thread ends, so the virtual machine does
// not keep a record of a thread that is gone.
struct AttachedThread {
    // Stays null on a thread that was already attached when the bridge met it; such a thread is
    // left for its owner to detach.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};

thread_local AttachedThread t_attachedThread;

}  // namespace

JNIEnv* JniHelperJavaVm::environment(JavaVM* vm) {
    void* env = nullptr;
    // Any state other than attached or detached, such as an unsupported version, falls through to
    // the null answer.
    jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_EDETACHED) {
        state = vm->AttachCurrentThread(&env, nullptr);
        if (state == JNI_OK) {
            t_attachedThread.vm = vm;
        }
    }
    return state == JNI_OK ? static_cast<JNIEnv*>(env) : nullptr;
}

std::optional<JniValue> JniHelperJavaVm::callStatic(JavaVM* vm, const std::string& classPath,
                                                    const std::string& method, const std::string& signature,
                                                    const JniSignature& parsed, const JniArgs& args) {
    JNIEnv* env = environment(vm);
    if (!env) {
        return std::nullopt;
    }
    LocalFrame frame(env);
    if (!frame.ok()) {
        // A failed push leaves an OutOfMemoryError pending, which would otherwise surface in the
        // caller's next JNI call.
        threw(env);
        return std::nullopt;
    }
    // JNI wants the class path with slashes, as in java/lang/String, not with dots.
    jclass hostClass = env->FindClass(classPath.c_str());
    if (threw(env) || !hostClass) {
        log("JniHelper: no class %s", classPath.c_str());
        return std::nullopt;
    }
    // Name and signature must match a static method exactly; an instance method of the same name
    // is not found.
    jmethodID methodId = env->GetStaticMethodID(hostClass, method.c_str(), signature.c_str());
    if (threw(env) || !methodId) {
        log("JniHelper: no method %s.%s%s", classPath.c_str(), method.c_str(), signature.c_str());
        return std::nullopt;
    }
    std::vector<jvalue> values(args.size());
    for (size_t index = 0; index < args.size(); ++index) {
        const JniValue& arg = args[index];
        switch (arg.type()) {
            case JniValue::Type::Bool:
                values[index].z = arg.asBool() ? JNI_TRUE : JNI_FALSE;
                break;
            case JniValue::Type::Int:
                values[index].i = arg.asInt();
                break;
            case JniValue::Type::Long:
                values[index].j = arg.asLong();
                break;
            case JniValue::Type::Float:
                values[index].f = arg.asFloat();
                break;
            case JniValue::Type::String:
                // Each text leaves one local reference, which must stay alive until invoke has
                // made the call; the frame frees it afterwards.
                values[index].l = newString(env, arg.asString());
                if (!values[index].l) {
                    return std::nullopt;
                }
                break;
            // A parsed signature has no void parameter, so accepts has already refused this for
            // calls coming through JniHelper.
            case JniValue::Type::Void:
                return std::nullopt;
        }
    }
    return invoke(env, hostClass, methodId, parsed, values.data());
}

std::string JniHelperJavaVm::toUtf8(JNIEnv* env, jstring text) {
    if (!text) {
        return "";
    }
    // The frame of its own matters when a native entry point converts many texts in a loop: each
    // conversion frees what it made.
    LocalFrame frame(env);
    jclass stringClass = env->FindClass("java/lang/String");
    jobject charset = stringClass && !threw(env) ? utf8Charset(env) : nullptr;
    if (!charset) {
        // When FindClass fails, the && above stops before threw runs, so the exception is still
        // pending and is cleared here.
        threw(env);
        return "";
    }
    // getBytes with a charset does not throw on an unpaired surrogate; it writes the charset's
    // replacement byte '?'.
    jmethodID getBytes = env->GetMethodID(stringClass, "getBytes", "(Ljava/nio/charset/Charset;)[B");
    if (threw(env) || !getBytes) {
        return "";
    }
    auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset));
    if (threw(env) || !bytes) {
        return "";
    }
    // The length counts bytes, not characters: "é" takes two. Java arrays have no terminator, and
    // none is needed here.
    std::string utf8(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(utf8.size()), reinterpret_cast<jbyte*>(utf8.data()));
    return threw(env) ? "" : utf8;
}

// Lets Java decode the bytes, so malformed UTF-8 turns into replacement characters instead of
// failing. A null answer means failure, with the exception already cleared.
jstring JniHelperJavaVm::newString(JNIEnv* env, const std::string& utf8) {
    jclass stringClass = env->FindClass("java/lang/String");
    jobject charset = stringClass && !threw(env) ? utf8Charset(env) : nullptr;
    if (!charset) {
        threw(env);
        return nullptr;
    }
    jmethodID constructor = env->GetMethodID(stringClass, "<init>", "([BLjava/nio/charset/Charset;)V");
    jbyteArray bytes =
        constructor && !threw(env) ? env->NewByteArray(static_cast<jsize>(utf8.size())) : nullptr;
    // This also clears the exception of a failed constructor lookup, since the && above then skips
    // threw.
    if (threw(env) || !bytes) {
        return nullptr;
    }
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(utf8.size()),
                            reinterpret_cast<const jbyte*>(utf8.data()));
    auto text = static_cast<jstring>(env->NewObject(stringClass, constructor, bytes, charset));
    // Freed at once so that only the text itself stays in the caller's frame. JNI allows these
    // deletions while an exception from NewObject is pending, so the check can come last.
    env->DeleteLocalRef(bytes);
    env->DeleteLocalRef(charset);
    env->DeleteLocalRef(stringClass);
    return threw(env) ? nullptr : text;
}

}  // namespace engine
