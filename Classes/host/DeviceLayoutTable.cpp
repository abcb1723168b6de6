#include "host/DeviceLayoutTable.h"

#include <json/reader.h>

#include <memory>

bool DeviceLayoutTable::parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    m_entries = Json::Value();
    if (!reader->parse(text.data(), text.data() + text.size(), &root, nullptr) || !root.isObject()) {
        return false;
    }
    const Json::Value* entries = root.find("App", "App" + 3);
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
        const Json::Value* model = entry.find("model", "model" + 5);
        const Json::Value* layout = entry.find("layout", "layout" + 6);
        if (!model || !model->isString() || !layout || !layout->isString() ||
            modelName.find(model->asString()) == std::string::npos) {
            continue;
        }
        if (layout->asString() == "phone") {
            return Layout::Phone;
        }
        if (layout->asString() == "tablet") {
            return Layout::Tablet;
        }
    }
    return Layout::Undecided;
}
