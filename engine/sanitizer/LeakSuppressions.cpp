// The system libraries below keep caches and one-time allocations for the life of the process
// (font matches, type registries, plugin tables, display connections) and never free them.
// Every program of the project links this file, so LeakSanitizer leaves those allocations alone
// and reports only our own.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CANTORA_BUILT_WITH_ASAN 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(CANTORA_BUILT_WITH_ASAN)
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_options();

// Reports stay about our leaks: the count of suppressed ones is not printed at every exit.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libpangocairo-1.0.so\n"
           "leak:libcairo.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libgstreamer-1.0.so\n"
           "leak:libSDL2-2.0.so\n"
           "leak:libX11.so\n"
           "leak:libdbus-1.so\n";
}
#endif
