#pragma once

#include <optional>
#include <string>
#include <vector>

#include "desktop/app/LaunchParameters.h"

namespace desktop {

// The command line of the desktop program.
struct DesktopOptions {
    int frameWidth = 640;  // the frame in pixels; the design area is stretched onto it
    int frameHeight = 960;
    bool headless = false;  // no window: frames stay in memory, input comes from a script
    bool paced = true;      // frames follow the option file's interval in real time
    std::string scriptPath;
    std::string layoutPath;
    std::string resourceRoot;
    std::optional<LaunchLink> link;
    std::optional<PushAction> push;
    std::string modelName = "Linux desktop";
    bool tablet = false;
    std::string socialIdentity;  // "USERID" or "USERID,EMAIL"; empty: social sign-in fails

    // None, with the reason (or the usage text for --help) in `error`, when the line cannot be
    // used. The social identity defaults to $CANTORA_SOCIAL_IDENTITY.
    static std::optional<DesktopOptions> parse(const std::vector<std::string>& arguments, std::string& error);
    static std::string usage();
};

}  // namespace desktop
