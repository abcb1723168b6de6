package com.larimo.zadivezar;

import com.larimo.peer.Calls;

/** The host's media, volume, video-list, social sign-in, user-agent and exit methods. */
public final class JNIObject {
    private JNIObject() {}

    public static void exitApplication() { Calls.record("exitApplication"); }

    public static int getNowVolume() {
        Calls.record("getNowVolume");
        return 7;
    }

    public static int getMaxVolume() {
        Calls.record("getMaxVolume");
        return 15;
    }

    public static void setMediaPlayerDataSource(String url, boolean flagA, boolean flagB) {
        Calls.record("setMediaPlayerDataSource", url, flagA, flagB);
    }

    public static void setNextMediaPlayerDataSource(String url) {
        Calls.record("setNextMediaPlayerDataSource", url);
    }

    public static void startMediaPlayer() { Calls.record("startMediaPlayer"); }

    public static void pauseMediaPlayer() { Calls.record("pauseMediaPlayer"); }

    public static void setSeekTime(int seconds) { Calls.record("setSeekTime", seconds); }

    public static int syncEndTime() {
        Calls.record("syncEndTime");
        return 245;
    }

    public static void sentVideoList(String a, String b, String c, String d) {
        Calls.record("sentVideoList", a, b, c, d);
    }

    public static String getStringWithEllipsis(String text, int width, int fontSize, boolean flag) {
        Calls.record("getStringWithEllipsis", text, width, fontSize, flag);
        return text.substring(0, Math.min(text.length(), 2)) + "\u2026";
    }

    public static void doFBLogin() { Calls.record("doFBLogin"); }

    public static void doFBLogout() { Calls.record("doFBLogout"); }

    public static void triggerFacebook(String a, String b, String c, String d, String e, String f) {
        Calls.record("triggerFacebook", a, b, c, d, e, f);
    }

    public static void doSetUserAgent(String agent) { Calls.record("doSetUserAgent", agent); }
}
