/*
 * Turns the argument list into a DesktopOptions, starting from the struct's defaults and
 * overwriting them option by option. The first problem stops the reading: parse() answers none and
 * leaves the reason in the error text. When an option is repeated, the last one counts. Link and
 * push texts are handed to their own parsers, which supply their own reasons.
 */
#include "desktop/app/DesktopOptions.h"

#include <cstdlib>

namespace desktop {
namespace {

// Bounds each side of the frame, which also keeps the narrowing from long to int within range.
constexpr int kMaxFrameSide = 8192;

// Accepts two decimal numbers joined by a lower-case x, each from 1 to kMaxFrameSide. Width and
// height are written only on success, so a rejected text leaves the caller's values untouched.
bool parseFrameSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    char* end = nullptr;
    long w = std::strtol(text.c_str(), &end, 10);
    // The width must end exactly at the x: "64ax960" stops at the a and fails. For "x960" nothing
    // is read and the pointer stays at the x, so this check passes and the zero width is refused
    // below.
    if (end != text.c_str() + x) {
        return false;
    }
    long h = std::strtol(text.c_str() + x + 1, &end, 10);
    // Trailing text such as the second x in "640x960x2" fails the end check. A missing height
    // reads as 0, and a number too large for long comes back as LONG_MAX, so the range checks
    // refuse both.
    if (*end != '\0' || w < 1 || h < 1 || w > kMaxFrameSide || h > kMaxFrameSide) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

// The default frame size is written out in this text and has to be kept in step with the initial
// values in DesktopOptions.
std::string DesktopOptions::usage() {
    return "usage: cantora [options]\n"
           "Runs the client (or, with --layout, shows one layout) in a window, or headless with a script.\n"
           "  --frame-size WxH        frame size in pixels (640x960); the design area is stretched onto it\n"
           "  --headless              no window; frames stay in memory (use with --script)\n"
           "  --script FILE           runs the scripted actions of FILE, then exits\n"
           "  --layout FILE           shows one layout file (built by the scene builder) instead\n"
           "  --resources DIR         the resource root (the build tree's resources/ directory)\n"
           "  --unpaced               steps frames as fast as possible instead of in real time\n"
           "  --link LINK             a launch link, e.g. \"cantora://open?vcode=A1&pcode=P2&act=ReLogin\"\n"
           "  --push ACTION           a push action, e.g. \"vod, 12345\"\n"
           "  --model NAME            the device model name the host reports\n"
           "  --tablet                the host's own verdict: a tablet\n"
           "  --social-identity ID[,EMAIL]  what social sign-in answers ($CANTORA_SOCIAL_IDENTITY)\n";
}

std::optional<DesktopOptions> DesktopOptions::parse(const std::vector<std::string>& arguments,
                                                    std::string& error) {
    DesktopOptions options;
    // Read before the arguments, so that --social-identity overrides the environment.
    if (const char* identity = std::getenv("CANTORA_SOCIAL_IDENTITY")) {
        options.socialIdentity = identity;
    }
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        // Takes the next argument as the option's value and moves i onto it, so the loop's own
        // increment then passes over it. The argument is taken whatever it looks like, even if it
        // starts with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = name + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        // Help uses the same way out as an error: no options, with the usage text in place of a
        // reason.
        if (name == "--help" || name == "-h") {
            error = usage();
            return std::nullopt;
        } else if (name == "--headless") {
            options.headless = true;
        } else if (name == "--unpaced") {
            options.paced = false;
        } else if (name == "--tablet") {
            options.tablet = true;
        } else if (name == "--frame-size") {
            if (!value(text)) {
                return std::nullopt;
            }
            if (!parseFrameSize(text, options.frameWidth, options.frameHeight)) {
                error = "--frame-size needs WIDTHxHEIGHT, e.g. 720x1280";
                return std::nullopt;
            }
        } else if (name == "--script") {
            if (!value(options.scriptPath)) {
                return std::nullopt;
            }
        } else if (name == "--layout") {
            if (!value(options.layoutPath)) {
                return std::nullopt;
            }
        } else if (name == "--resources") {
            if (!value(options.resourceRoot)) {
                return std::nullopt;
            }
        } else if (name == "--model") {
            if (!value(options.modelName)) {
                return std::nullopt;
            }
        } else if (name == "--social-identity") {
            if (!value(options.socialIdentity)) {
                return std::nullopt;
            }
        } else if (name == "--link") {
            // The parser runs only if a value was there, so the "needs a value" message is not
            // overwritten. The assignment is tested as an optional, and an empty one means the
            // parser has set the reason.
            if (!value(text) || !(options.link = LaunchLink::parse(text, error))) {
                return std::nullopt;
            }
        } else if (name == "--push") {
            if (!value(text) || !(options.push = PushAction::parse(text, error))) {
                return std::nullopt;
            }
        } else {
            error = "unknown option " + name + "\n" + usage();
            return std::nullopt;
        }
    }
    // Checked after the loop so that --headless and --script may come in either order.
    if (options.headless && options.scriptPath.empty()) {
        // A headless run without a script would run forever with nobody to see it.
        error = "--headless needs --script";
        return std::nullopt;
    }
    return options;
}

}  // namespace desktop
