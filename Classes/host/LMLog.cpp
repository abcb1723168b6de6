/*
 * Formats a message for the engine's log and, in save mode, also appends it to a file of dated
 * records. Each save reads the whole file, trims it if needed and writes it back.
 */
#include "host/LMLog.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/StringFormat.h"
#include "engine/platform/FileUtils.h"

namespace {

constexpr size_t kMessageBufferSize = 16384;
constexpr char kRecordEnd[] = "||\n";

}  // namespace

void LMLog(const char* format, ...) {
    char message[kMessageBufferSize];
    va_list arguments;
    va_start(arguments, format);
    // Longer messages are cut to 16383 bytes plus the terminator.
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    engine::logLine(message);
    if (kLMLogSaveMode) {
        LMLogSaveToFile(message);
    }
}

void LMLogSaveToFile(const std::string& message) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string path = files->getWritablePath() + kLMLogFilename;
    std::string contents;
    files->readFile(path, contents);  // a missing file starts empty
    if (contents.size() > kMaxFileLen) {
        // Without a record end the whole text is one unfinished record, and goes.
        size_t end = contents.find(kRecordEnd);
        // sizeof counts the terminator, hence the minus one: "a||\nb||\n" loses 1 + 4 - 1 = 4
        // characters and "b||\n" stays.
        contents.erase(0, end == std::string::npos ? contents.size() : end + sizeof(kRecordEnd) - 1);
    }
    contents += engine::localDateTimeString() + "|" + message + kRecordEnd;
    files->writeFileAtomically(path, contents);
}
