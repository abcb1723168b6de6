/*
 * Parses the link or push text given at launch and writes the results to the settings store under
 * fixed keys. Parsing touches no settings, so a rejected text leaves the store as it was.
 */
#include "desktop/app/LaunchParameters.h"

#include "engine/platform/UserDefault.h"

namespace desktop {
namespace {

// Answers 0 to 15, or -1 for a character that is not a hex digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A plus becomes a space and "%41" becomes 4 * 16 + 1 = 65, the letter A. An incomplete or
// malformed escape, such as "%4" at the end or "%zz", is kept as written.
std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::optional<LaunchLink> LaunchLink::parse(const std::string& link, std::string& error) {
    size_t question = link.find('?');
    // Without a question mark the whole text counts as the query. A fragment from # onwards is cut
    // off.
    std::string query = question == std::string::npos ? link : link.substr(question + 1);
    query = query.substr(0, query.find('#'));
    LaunchLink parsed;
    size_t start = 0;
    // The last item sets start to one past the size, which ends the loop. Empty items, as in
    // "a&&b", are skipped, so an empty query gives a link with three empty values.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        std::string item = query.substr(start, end - start);
        start = end + 1;
        if (item.empty()) {
            continue;
        }
        size_t equals = item.find('=');
        // Decoding comes after splitting, so an escaped & or = (%26, %3D) stays part of its key or
        // value.
        std::string key = percentDecoded(item.substr(0, equals));
        std::string value = equals == std::string::npos ? "" : percentDecoded(item.substr(equals + 1));
        if (key == "vcode") {
            parsed.vcode = value;
        } else if (key == "pcode") {
            parsed.pcode = value;
        } else if (key == "act") {
            parsed.act = value;
        } else {
            error = "unknown link parameter \"" + key + "\" (vcode, pcode and act are known)";
            return std::nullopt;
        }
    }
    return parsed;
}

void LaunchLink::writeToSettings() const {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setStringForKey("vcode", vcode);
    settings->setStringForKey("pcode", pcode);
    settings->setStringForKey("act", act);
}

std::optional<PushAction> PushAction::parse(const std::string& action, std::string& error) {
    if (action.empty()) {
        error = "a push action needs a text such as \"vod, 12345\"";
        return std::nullopt;
    }
    PushAction parsed;
    parsed.action = action;
    // With no comma, find() answers npos and the whole text becomes the type.
    parsed.type = action.substr(0, action.find(','));
    return parsed;
}

void PushAction::writeToSettings() const {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setStringForKey("ptype", type);
    settings->setStringForKey("pushact", action);
}

}  // namespace desktop
