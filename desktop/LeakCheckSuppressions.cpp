// Memory that GLib, GStreamer, SDL and the X libraries allocate once per process and never give
// back is not a leak of ours; the leak checker of sanitized builds is told so here. Linked into
// the desktop program and its tests.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgstreamer-1.0.so\n"
           "leak:libSDL2-2.0.so\n"
           "leak:libX11.so\n"
           "leak:libdbus-1.so\n";
}
