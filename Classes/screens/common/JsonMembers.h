#pragma once
// Lenient reads of a service answer's members: a missing or mistyped member reads as empty, so a
// screen shows nothing rather than failing on an answer it does not expect.
#include <json/value.h>

#include <string>

namespace JsonMembers {

// The array under `key`, or an empty one when `json` is not an object or has no array there.
const Json::Value& arrayMember(const Json::Value& json, const char* key);

// The string under `key`, or "" when there is none.
std::string stringMember(const Json::Value& json, const char* key);

}  // namespace JsonMembers
