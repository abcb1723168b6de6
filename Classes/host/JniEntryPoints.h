#pragma once

#include <jni.h>

// The native methods of the host's Java classes, exported under the names the Java virtual
// machine looks up. Each converts its arguments and calls the matching HostEntryPoints function.
// JNI_OnLoad serves a virtual machine that loads the core as a shared library;
// JNI_OnLoad_cantora one into which the core is linked statically (System.loadLibrary("cantora")).
extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT jint JNICALL JNI_OnLoad_cantora(JavaVM* vm, void* reserved);

JNIEXPORT jstring JNICALL
Java_com_larimo_zadivezar_MediaPlayerService_nativeGetNotificationInfo(JNIEnv* env, jobject self);
JNIEXPORT void JNICALL Java_com_larimo_zadivezar_Portal_nativeGetVolume(JNIEnv* env, jobject self,
                                                                        jint volume);
JNIEXPORT void JNICALL Java_com_larimo_zadivezar_Portal_nativeMediaPlayerPreparedDone(JNIEnv* env,
                                                                                      jobject self,
                                                                                      jint first,
                                                                                      jint second);
JNIEXPORT void JNICALL Java_com_larimo_zadivezar_Portal_nativeMediaCurrentTime(JNIEnv* env, jobject self,
                                                                               jint seconds);
JNIEXPORT void JNICALL Java_com_larimo_zadivezar_Portal_nativeFBLoginUserData(JNIEnv* env, jobject self,
                                                                              jboolean success, jstring first,
                                                                              jstring second);
JNIEXPORT void JNICALL Java_com_larimo_lmcode_lib_LmPushManager_nativePushNotificationObtainDeviceToken(
    JNIEnv* env, jobject self, jstring token);
JNIEXPORT jboolean JNICALL Java_com_larimo_lmcode_lib_LmCodeActivity_nativeWebViewShouldStartLoadWithRequest(
    JNIEnv* env, jobject self, jstring url, jint navigationType);
JNIEXPORT void JNICALL Java_com_larimo_lmcode_lib_LmCodeActivity_nativeWebViewDidStartLoad(JNIEnv* env,
                                                                                           jobject self,
                                                                                           jint value);
JNIEXPORT void JNICALL Java_com_larimo_lmcode_lib_LmCodeActivity_nativeWebViewDidFinishLoad(JNIEnv* env,
                                                                                            jobject self,
                                                                                            jint value);
JNIEXPORT void JNICALL Java_com_larimo_lmcode_lib_LmCodeActivity_nativeWebViewDidSFailLoadWithError(
    JNIEnv* env, jobject self, jint code, jstring message);

}  // extern "C"
