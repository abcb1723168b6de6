/*
 * Formats diagnostic lines and hands them to the installed sink or, without one, to standard
 * error, with one mutex guarding both uses of the sink.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/base/StringFormat.h"

namespace engine {
namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& installedSink() {
    static LogSink sink;
    return sink;
}

}  // namespace

void log(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::string line = formatStringV(format, arguments);
    va_end(arguments);
    logLine(line);
}

void logLine(const std::string& line) {
    // The lock stays held while the sink runs, so a sink must not log or install another sink: the
    // mutex is not recursive.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (installedSink()) {
        installedSink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    installedSink() = std::move(sink);
}

}  // namespace engine
