/*
 * Checks an address, looks for xdg-open along PATH and starts it with the address as its argument.
 * open() goes through these steps in order and logs the address whichever way it ends, so a run
 * without a desktop still shows what would have been opened.
 */
#include "desktop/services/BrowserOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"

extern char** environ;

namespace desktop {
namespace {

// Only the characters of text are lowered, so prefix must be given in lower case.
bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::string findOpener() {
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets an empty last entry be looked at too. An empty entry in PATH means the current
    // directory: "/a::/b" is searched as "/a", "." and "/b".
    while (start <= directories.size()) {
        size_t end = directories.find(':', start);
        std::string directory =
            directories.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (directory.empty() ? "." : directory) + "/xdg-open";
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return "";
}

}  // namespace

bool BrowserOpener::isWebAddress(const std::string& url) {
    // The cast to unsigned char keeps UTF-8 bytes from 0x80 up from counting as negative, and so
    // as control characters, where char is signed.
    bool controlCharacters = std::any_of(
        url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return !controlCharacters &&
           (startsWithIgnoringCase(url, "http://") || startsWithIgnoringCase(url, "https://"));
}

bool BrowserOpener::open(const std::string& url) const {
    if (!isWebAddress(url)) {
        engine::log("[browser] not a web address, not opened: %s", url.c_str());
        return false;
    }
    std::string opener = m_desktopAvailable ? findOpener() : "";
    if (opener.empty()) {
        engine::log("[browser] open %s", url.c_str());
        return false;
    }
    char* argv[] = {const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = -1;
    // posix_spawn returns the error number itself, 0 for success. The opener inherits this
    // process's environment, which tells it which desktop session to use.
    if (posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) {
        engine::log("[browser] %s cannot start; open %s", opener.c_str(), url.c_str());
        return false;
    }
    // xdg-open hands the address to the browser and exits soon; reap it so no zombie stays.
    int status = 0;
    ::waitpid(pid, &status, 0);
    engine::log("[browser] opened %s", url.c_str());
    return true;
}

}  // namespace desktop
