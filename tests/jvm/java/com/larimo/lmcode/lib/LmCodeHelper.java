package com.larimo.lmcode.lib;

import com.larimo.peer.Calls;

/** The host's device queries, web view, browser, push registration and GIF conversion. */
public final class LmCodeHelper {
    private LmCodeHelper() {}

    public static String deviceImei() {
        Calls.record("deviceImei");
        return "35-209900-176148-1";
    }

    public static String deviceUserAgent(boolean isTablet) {
        Calls.record("deviceUserAgent", isTablet);
        return isTablet ? "Cantora/2.4 (tablet)" : "Cantora/2.4 (phone)";
    }

    public static String deviceAppVersion() {
        Calls.record("deviceAppVersion");
        return "2.4.1";
    }

    public static String deviceName() {
        Calls.record("deviceName");
        return "XY-T805 \u6b4c\ud83c\udfb5";   // a character outside the basic plane crosses as UTF-8
    }

    public static float deviceContentScaleFactor() {
        Calls.record("deviceContentScaleFactor");
        return 2.5f;
    }

    public static boolean deviceTablet() {
        Calls.record("deviceTablet");
        return true;
    }

    public static void doGifConverPng(String path) { Calls.record("doGifConverPng", path); }

    public static void openRequestUrl(String url) { Calls.record("openRequestUrl", url); }

    public static void webViewRectCreate(int x, int y, int width, int height) {
        Calls.record("webViewRectCreate", x, y, width, height);
    }

    public static void webViewDestory() { Calls.record("webViewDestory"); }

    public static void webViewRectUpdate(int x, int y, int width, int height) {
        Calls.record("webViewRectUpdate", x, y, width, height);
    }

    public static void webViewRectVisible(boolean visible) { Calls.record("webViewRectVisible", visible); }

    public static void webViewLoadRequest(String url) { Calls.record("webViewLoadRequest", url); }

    public static void PushNotificationUpdateDeviceToken(String a, String b) {
        Calls.record("PushNotificationUpdateDeviceToken", a, b);
    }
}
