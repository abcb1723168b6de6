/*
 * Builds the texts that describe the device and keeps random tokens in files of the writable
 * directory. A stored token is read back first, and a new one is generated when the stored text
 * fails the format check.
 */
#include "desktop/services/DeviceFacts.h"

#include <sodium.h>
#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace desktop {
namespace {

constexpr size_t kTokenBytes = 16;

// Sixteen bytes make 32 lowercase digits; an empty, cut short or uppercase text is refused, so the
// caller replaces it.
bool isToken(const std::string& text) {
    return text.size() == kTokenBytes * 2 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

std::string DeviceFacts::appVersion() {
    return CANTORA_APP_VERSION;
}

std::string DeviceFacts::userAgent(bool tablet) const {
    return "Cantora/" + appVersion() + " (Linux; " + m_modelName + "; " + (tablet ? "tablet" : "phone") + ")";
}

std::string DeviceFacts::persistentToken(const std::string& fileName) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string path = files->getWritablePath() + fileName;
    std::string stored = files->getStringFromFile(path);
    // The token is written with a newline, which would make 33 characters here and fail isToken.
    while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r')) {
        stored.pop_back();
    }
    if (isToken(stored)) {
        return stored;
    }
    if (sodium_init() < 0) {
        engine::log("[device] no random source for %s", fileName.c_str());
        return "";
    }
    unsigned char bytes[kTokenBytes];
    randombytes_buf(bytes, sizeof(bytes));
    char hex[kTokenBytes * 2 + 1];
    sodium_bin2hex(hex, sizeof(hex), bytes, sizeof(bytes));
    std::string token(hex);
    // A failed write is only logged: this call still returns the token.
    if (!files->writeFileAtomically(path, token + "\n")) {
        engine::log("[device] cannot keep %s in %s", fileName.c_str(), path.c_str());
    }
    ::chmod(path.c_str(), 0600);
    return token;
}

}  // namespace desktop
