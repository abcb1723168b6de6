#pragma once

#include <functional>
#include <string>

namespace engine {

// Diagnostic lines. They go to standard error unless a sink is installed (tests capture them).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);  // an empty sink restores standard error

}  // namespace engine
