// FUtils::JSON::parse over arbitrary JSON: every member of every object (and a few absent keys)
// is read into the three output types; a read never throws and writes only values of its type.

#include <json/reader.h>
#include <json/value.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/FUtils.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void readEveryMember(const Json::Value& value, int depth) {
    if (depth > 64) {
        return;
    }
    const char* const absentKeys[] = {"", "__absent__", "0"};
    for (const char* key : absentKeys) {
        int number = 42;
        FUtils::JSON::parse(value, key, number);
        check(number == 42 || (value.isObject() && value.isMember(key)));
    }
    if (value.isObject()) {
        for (const std::string& key : value.getMemberNames()) {
            const Json::Value& member = value[key];
            std::string text = "\x01preset";
            int number = INT_MIN + 7;
            bool flag = true;
            bool otherFlag = false;
            FUtils::JSON::parse(value, key.c_str(), text);
            FUtils::JSON::parse(value, key.c_str(), number);
            FUtils::JSON::parse(value, key.c_str(), flag);
            FUtils::JSON::parse(value, key.c_str(), otherFlag);
            // A key with an embedded zero names a different (shorter) member: skip the checks.
            if (key.find('\0') != std::string::npos) {
                continue;
            }
            check(member.isString() ? text == member.asString() : text == "\x01preset");
            bool integer =
                (member.type() == Json::intValue || member.type() == Json::uintValue) && member.isInt();
            check(integer ? number == member.asInt() : number == INT_MIN + 7);
            check(member.isBool() ? (flag == member.asBool() && otherFlag == member.asBool())
                                  : (flag && !otherFlag));
        }
    }
    if (value.isObject() || value.isArray()) {
        for (const Json::Value& child : value) {
            readEveryMember(child, depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    const char* begin = reinterpret_cast<const char*>(data);
    if (!reader->parse(begin, begin + size, &root, nullptr)) {
        return 0;
    }
    readEveryMember(root, 0);
    return 0;
}
