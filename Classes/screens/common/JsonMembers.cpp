/*
 * Reads arrays and texts out of a service answer, giving an empty value where the member is
 * unusable.
 */
#include "screens/common/JsonMembers.h"

#include "framework/FUtils.h"

namespace JsonMembers {

const Json::Value& arrayMember(const Json::Value& json, const char* key) {
    // Shared by all calls and never destroyed between them, so the returned reference stays valid.
    static const Json::Value kEmpty(Json::arrayValue);
    if (!json.isObject()) {
        return kEmpty;
    }
    const Json::Value* member = json.find(key, key + std::char_traits<char>::length(key));
    return member && member->isArray() ? *member : kEmpty;
}

std::string stringMember(const Json::Value& json, const char* key) {
    std::string value;
    FUtils::JSON::parse(json, key, value);
    return value;
}

}  // namespace JsonMembers
