/*
 * Forms the C boundary between the Java virtual machine and the core. The load functions hand over
 * the virtual machine; after that each native method turns its JNI arguments into plain C++ values
 * and forwards them to HostEntryPoints, which deals with threads and receivers. No JNI reference
 * goes beyond this layer.
 */
#include "host/JniEntryPoints.h"

#include "engine/platform/JniHelper.h"
#include "engine/platform/JniHelperJavaVm.h"
#include "host/HostEntryPoints.h"

using engine::JniHelperJavaVm;

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    // The virtual machine calls this while loading the library, which makes it the place to store
    // the pointer that later calls into Java depend on.
    engine::JniHelper::setJavaVM(vm);
    // The answer tells the virtual machine which JNI version the library needs; one it does not
    // support makes the load fail.
    return JNI_VERSION_1_6;
}

// The suffix after JNI_OnLoad_ must equal the library's name, or the virtual machine does not find
// the function.
JNIEXPORT jint JNICALL JNI_OnLoad_cantora(JavaVM* vm, void*) {
    engine::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_8;  // the least a statically linked library may answer
}

// The name is built from the package, class and method, with underscores for the dots. Moving or
// renaming the Java side therefore requires a new name here.
JNIEXPORT jstring JNICALL Java_com_larimo_zadivezar_MediaPlayerService_nativeGetNotificationInfo(JNIEnv* env,
                                                                                                 jobject) {
    // Java waits for this result, so the text is made on the calling thread and returned as a new
    // Java string.
    return JniHelperJavaVm::newString(env, HostEntryPoints::nativeGetNotificationInfo());
}

JNIEXPORT void JNICALL Java_com_larimo_zadivezar_Portal_nativeGetVolume(JNIEnv*, jobject, jint volume) {
    HostEntryPoints::nativeGetVolume(volume);
}

JNIEXPORT void JNICALL Java_com_larimo_zadivezar_Portal_nativeMediaPlayerPreparedDone(JNIEnv*, jobject,
                                                                                      jint first,
                                                                                      jint second) {
    HostEntryPoints::nativeMediaPlayerPreparedDone(first, second);
}

JNIEXPORT void JNICALL Java_com_larimo_zadivezar_Portal_nativeMediaCurrentTime(JNIEnv*, jobject,
                                                                               jint seconds) {
    HostEntryPoints::nativeMediaCurrentTime(seconds);
}

JNIEXPORT void JNICALL Java_com_larimo_zadivezar_Portal_nativeFBLoginUserData(JNIEnv* env, jobject,
                                                                              jboolean success, jstring first,
                                                                              jstring second) {
    // The strings are converted before the hand-over because their local references are valid only
    // during this call and on this thread. The comparison turns the jboolean byte into a C++ bool.
    HostEntryPoints::nativeFBLoginUserData(success == JNI_TRUE, JniHelperJavaVm::toUtf8(env, first),
                                           JniHelperJavaVm::toUtf8(env, second));
}

JNIEXPORT void JNICALL Java_com_larimo_lmcode_lib_LmPushManager_nativePushNotificationObtainDeviceToken(
    JNIEnv* env, jobject, jstring token) {
    // The token too becomes a std::string here, as its receiver runs later on the engine's thread.
    HostEntryPoints::nativePushNotificationObtainDeviceToken(JniHelperJavaVm::toUtf8(env, token));
}

JNIEXPORT jboolean JNICALL Java_com_larimo_lmcode_lib_LmCodeActivity_nativeWebViewShouldStartLoadWithRequest(
    JNIEnv* env, jobject, jstring url, jint navigationType) {
    // The answer is needed at once, so it comes back directly, mapped to the two JNI constants.
    return HostEntryPoints::nativeWebViewShouldStartLoadWithRequest(JniHelperJavaVm::toUtf8(env, url),
                                                                    navigationType)
               ? JNI_TRUE
               : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_larimo_lmcode_lib_LmCodeActivity_nativeWebViewDidStartLoad(JNIEnv*, jobject,
                                                                                           jint value) {
    HostEntryPoints::nativeWebViewDidStartLoad(value);
}

JNIEXPORT void JNICALL Java_com_larimo_lmcode_lib_LmCodeActivity_nativeWebViewDidFinishLoad(JNIEnv*, jobject,
                                                                                            jint value) {
    HostEntryPoints::nativeWebViewDidFinishLoad(value);
}

JNIEXPORT void JNICALL Java_com_larimo_lmcode_lib_LmCodeActivity_nativeWebViewDidSFailLoadWithError(
    JNIEnv* env, jobject, jint code, jstring message) {
    HostEntryPoints::nativeWebViewDidSFailLoadWithError(code, JniHelperJavaVm::toUtf8(env, message));
}

}  // extern "C"
