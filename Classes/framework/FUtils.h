#pragma once

#include <string>

class FHttpResponse;

namespace Json {
class Value;
}

// Small helpers used everywhere: text conversion, the date stamp, typed JSON reads, the MD5
// digest, URL escaping and the device's browser.
namespace FUtils {

namespace String {
// Big5 to UTF-8: every user-facing text is stored in Big5 and converted before display.
std::string AnsiToUtf8(const std::string& text);
// Converts the whole text with iconv; "" when no converter exists or any sequence is invalid
// or incomplete.
std::string strConv(const std::string& text, const char* toCode, const char* fromCode);
// Local time as "YYYY-MM-DD hh:mm:ss".
std::string currentDateString();
// A succeeded response's body replaces `out` (true). Otherwise `out` gets "no response" or the
// response's error text appended, and the answer is false.
bool httpResponseDataToString(const FHttpResponse* response, std::string& out);
}  // namespace String

// Each parse reads member `key` of a JSON object and writes `out` only when the member has the
// right type, so callers preset their defaults.
namespace JSON {
void parse(const Json::Value& object, const char* key, std::string& out);  // a string
// An integer: a JSON number written without ".", "e", "E" or "+" that fits 32 bits.
void parse(const Json::Value& object, const char* key, int& out);
void parse(const Json::Value& object, const char* key, bool& out);  // true or false
}  // namespace JSON

namespace Codec {
std::string md5(const std::string& text);  // 32 lower-case hexadecimal digits
// Every byte except ASCII letters, digits, "-", ".", "_" and "~" becomes "%XX" (upper case).
std::string URLEncoded(const std::string& text);
}  // namespace Codec

namespace Web {
void OpenBrowser(const std::string& url);
}  // namespace Web

}  // namespace FUtils
