#pragma once

#include <optional>
#include <string>

namespace desktop {

// The parameters of a link that opened the application ("vcode", "pcode", "act"), which a phone's
// host leaves in the settings store for the application to read when it starts or comes back.
struct LaunchLink {
    std::string vcode;
    std::string pcode;
    std::string act;

    // A link such as "cantora://open?vcode=A1&act=ReLogin", or only its query; values are
    // percent-decoded. None, with the reason, for a parameter other than the three.
    static std::optional<LaunchLink> parse(const std::string& link, std::string& error);
    void writeToSettings() const;  // all three keys, absent ones as ""
};

// The action of a push notification that opened the application, such as "vod, 12345": stored
// under "pushact", with its kind (the text before the first comma, "vod") under "ptype".
struct PushAction {
    std::string type;
    std::string action;

    static std::optional<PushAction> parse(const std::string& action, std::string& error);
    void writeToSettings() const;
};

}  // namespace desktop
