package com.larimo.zadivezar;

/** The activity that reports the media player and the social sign-in to the core. */
public class Portal {
    public native void nativeGetVolume(int volume);
    public native void nativeMediaPlayerPreparedDone(int first, int second);
    public native void nativeMediaCurrentTime(int seconds);
    public native void nativeFBLoginUserData(boolean success, String first, String second);
}
