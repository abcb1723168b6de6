#if defined(__SANITIZE_ADDRESS__)
// The leak checker of sanitized builds reads the desktop libraries' one-time allocations from
// LeakCheck.supp beside this file. The engine supplies the built-in suppression list, so the
// desktop's list comes in through the checker's options instead.
extern "C" const char* __lsan_default_options();

extern "C" const char* __lsan_default_options() {
    return "suppressions=" CANTORA_LEAK_SUPPRESSIONS_FILE ":print_suppressions=0";
}
#endif
