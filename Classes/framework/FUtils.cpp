#include "framework/FUtils.h"

#include <curl/curl.h>
#include <iconv.h>
#include <json/value.h>

#include <cerrno>
#include <climits>
#include <map>
#include <utility>
#include <vector>

#include "engine/base/StringFormat.h"
#include "framework/FHttpResponse.h"
#include "framework/lmcode/MD5.h"
#include "host/LmCodeHelper.h"

namespace FUtils {
namespace {

// The member `key` of `object`, or null when `object` is not an object or lacks it.
const Json::Value* member(const Json::Value& object, const char* key) {
    if (!key || !object.isObject()) {
        return nullptr;
    }
    return object.find(key, key + std::char_traits<char>::length(key));
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Opening a converter loads the code pages' tables, far more work than converting a caption, and
// every label of a screen converts its text: each thread keeps the converters it opened.
iconv_t converterFor(const char* toCode, const char* fromCode) {
    struct Converters {
        std::map<std::pair<std::string, std::string>, iconv_t> open;
        ~Converters() {
            for (auto& entry : open) {
                if (entry.second != kNoConverter) {
                    iconv_close(entry.second);
                }
            }
        }
    };
    thread_local Converters converters;
    auto key = std::make_pair(std::string(toCode), std::string(fromCode));
    auto found = converters.open.find(key);
    if (found == converters.open.end()) {
        found = converters.open.emplace(std::move(key), iconv_open(toCode, fromCode)).first;
    }
    return found->second;
}

}  // namespace

std::string String::AnsiToUtf8(const std::string& text) {
    return strConv(text, "utf-8", "big5");
}

std::string String::strConv(const std::string& text, const char* toCode, const char* fromCode) {
    iconv_t converter = converterFor(toCode, fromCode);
    if (converter == kNoConverter) {
        return "";
    }
    // Back to the initial shift state: the converter is reused from call to call.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // Four output bytes per input byte hold any conversion between the code pages in use
    // (Big5 to UTF-8 needs at most 1.5); a fuller buffer is an error like a bad sequence.
    std::vector<char> output(text.size() * 4 + 1, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* out = output.data();
    size_t outLeft = output.size() - 1;
    bool failed = iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1);
    // Flush any shift state; a stateful encoding could still fail here.
    failed = failed || iconv(converter, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1);
    if (failed) {
        return "";
    }
    return std::string(output.data(), static_cast<size_t>(out - output.data()));
}

std::string String::currentDateString() {
    return engine::localDateTimeString();
}

bool String::httpResponseDataToString(const FHttpResponse* response, std::string& out) {
    if (!response) {
        out += "no response";
        return false;
    }
    if (!response->isSucceed()) {
        out += response->getErrorBuffer();
        return false;
    }
    out = response->getResponseData();
    return true;
}

void JSON::parse(const Json::Value& object, const char* key, std::string& out) {
    const Json::Value* value = member(object, key);
    if (value && value->isString()) {
        out = value->asString();
    }
}

void JSON::parse(const Json::Value& object, const char* key, int& out) {
    const Json::Value* value = member(object, key);
    // jsoncpp keeps a number written with ".", "e", "E" or "+" (or too long for 64 bits) as a
    // real, and answers isInt() for 5.0 too: only the integer kinds count.
    if (value && (value->type() == Json::intValue || value->type() == Json::uintValue) && value->isInt()) {
        out = value->asInt();
    }
}

void JSON::parse(const Json::Value& object, const char* key, bool& out) {
    const Json::Value* value = member(object, key);
    if (value && value->isBool()) {
        out = value->asBool();
    }
}

std::string Codec::md5(const std::string& text) {
    return lmcode::md5(text);
}

std::string Codec::URLEncoded(const std::string& text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        return "";
    }
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) {
        return "";
    }
    std::string result(escaped);
    curl_free(escaped);
    return result;
}

void Web::OpenBrowser(const std::string& url) {
    openRequestUrlJNI(url.c_str());
}

}  // namespace FUtils
