package com.larimo.peer;

import com.larimo.lmcode.lib.LmCodeActivity;
import com.larimo.lmcode.lib.LmPushManager;
import com.larimo.zadivezar.MediaPlayerService;
import com.larimo.zadivezar.Portal;

/** Drives the core from the Java side, the way the phone's host does. */
public final class Peer {
    private Peer() {}

    /** Binds the native methods to the core, which the test program links statically. */
    public static void loadCore() { System.loadLibrary("cantora"); }

    /**
     * Calls every native entry point once with known values and answers, one per line, what the
     * entry points that return something returned.
     */
    public static String callEveryEntryPoint() {
        Portal portal = new Portal();
        portal.nativeGetVolume(12);
        portal.nativeMediaPlayerPreparedDone(1, 245);
        portal.nativeMediaCurrentTime(61);
        portal.nativeFBLoginUserData(true, "uid-\u6b4c", "someone@\ud83c\udfb5.example");
        portal.nativeFBLoginUserData(false, null, "");
        new LmPushManager().nativePushNotificationObtainDeviceToken("token-\u00e9");

        LmCodeActivity activity = new LmCodeActivity();
        boolean mayLoad = activity.nativeWebViewShouldStartLoadWithRequest("http://127.0.0.1/event", 2);
        activity.nativeWebViewDidStartLoad(1);
        activity.nativeWebViewDidFinishLoad(1);
        activity.nativeWebViewDidSFailLoadWithError(-2, "unreachable");

        String notification = new MediaPlayerService().nativeGetNotificationInfo();
        return "mayLoad=" + mayLoad + "\nnotification=" + notification + "\nnotificationLength="
                + notification.length();
    }
}
