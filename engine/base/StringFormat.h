#pragma once

#include <cstdarg>
#include <string>

namespace engine {

// printf-style formatting into a string of whatever length the result needs.
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatStringV(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

// The local date and time as "YYYY-MM-DD hh:mm:ss".
std::string localDateTimeString();

}  // namespace engine
