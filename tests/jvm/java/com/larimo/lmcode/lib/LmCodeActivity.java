package com.larimo.lmcode.lib;

/** The activity that hosts the web view and reports its loading to the core. */
public class LmCodeActivity {
    public native boolean nativeWebViewShouldStartLoadWithRequest(String url, int navigationType);
    public native void nativeWebViewDidStartLoad(int value);
    public native void nativeWebViewDidFinishLoad(int value);
    public native void nativeWebViewDidSFailLoadWithError(int code, String message);
}
