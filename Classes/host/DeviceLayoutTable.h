#pragma once

#include <json/value.h>

#include <string>

// The device-layout table: a JSON object whose "App" array lists device models (a text to look
// for in the model name) and the layout each gets, "phone" or "tablet".
class DeviceLayoutTable {
public:
    enum class Layout { Undecided, Phone, Tablet };

    // False when the text is not JSON or has no "App" array.
    bool parse(const std::string& text);
    // The layout of the first entry whose "model" text occurs in the model name (case-sensitive)
    // and whose "layout" is "phone" or "tablet"; other entries are passed over.
    Layout layoutFor(const std::string& modelName) const;

private:
    Json::Value m_entries;  // the "App" array
};
