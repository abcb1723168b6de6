#pragma once

#include <cstddef>
#include <string>

// Diagnostic messages: always to the engine's console log, and to the log file in the writable
// directory when the build-time switch kLMLogSaveMode is on (it is off).
inline constexpr bool kLMLogSaveMode = false;
inline constexpr const char* kLMLogFilename = "larimo.log";
inline constexpr size_t kMaxFileLen = 4194304;  // above this the oldest record is dropped, one per message

// printf-style; output beyond 16384 bytes is cut.
void LMLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends one record ("YYYY-MM-DD hh:mm:ss|message||\n", local time) to the log file, first
// dropping its oldest record when the file is longer than kMaxFileLen. Skipped silently when the
// file cannot be written.
void LMLogSaveToFile(const std::string& message);
