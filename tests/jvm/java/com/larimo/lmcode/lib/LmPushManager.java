package com.larimo.lmcode.lib;

/** Push registration; hands the token to the core. */
public class LmPushManager {
    public native void nativePushNotificationObtainDeviceToken(String token);
}
