/*
 * Keeps the entries of a JSON text and answers lookups by searching them in order. parse replaces
 * the kept list and layoutFor only reads it, so before a successful parse a lookup answers
 * Undecided.
 */
#include "host/DeviceLayoutTable.h"

#include <json/reader.h>

#include <cstring>
#include <memory>

namespace {

// The member of that name, or null; a read that never inserts a missing member.
const Json::Value* findMember(const Json::Value& object, const char* name) {
    return object.find(name, name + std::strlen(name));
}

}  // namespace

bool DeviceLayoutTable::parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    // Emptied before anything can fail, so a failed parse leaves no entries from an earlier one.
    m_entries = Json::Value();
    if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr) || !root.isObject()) {
        return false;
    }
    const Json::Value* entries = findMember(root, "App");
    if (!entries || !entries->isArray()) {
        return false;
    }
    m_entries = *entries;
    return true;
}

DeviceLayoutTable::Layout DeviceLayoutTable::layoutFor(const std::string& modelName) const {
    if (!m_entries.isArray()) {
        return Layout::Undecided;
    }
    for (const Json::Value& entry : m_entries) {
        if (!entry.isObject()) {
            continue;
        }
        const Json::Value* model = findMember(entry, "model");
        const Json::Value* layout = findMember(entry, "layout");
        // A "model" of "SM-T" matches the name "SM-T510"; an empty "model" matches every name.
        if (!model || !model->isString() || !layout || !layout->isString() ||
            modelName.find(model->asString()) == std::string::npos) {
            continue;
        }
        if (layout->asString() == "phone") {
            return Layout::Phone;
        }
        // With another layout text the search goes on, so a later matching entry can still decide.
        if (layout->asString() == "tablet") {
            return Layout::Tablet;
        }
    }
    return Layout::Undecided;
}
