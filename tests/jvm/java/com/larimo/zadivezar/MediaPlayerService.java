package com.larimo.zadivezar;

/** The media service, which shows the core's notification text. */
public class MediaPlayerService {
    public native String nativeGetNotificationInfo();
}
