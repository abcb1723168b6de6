// The Cantora client on a Linux desktop: a window (or a headless scripted run) around the engine.
// It runs the client itself, or with --layout shows one layout file for a look at it.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "desktop/app/DesktopHost.h"
#include "desktop/app/DesktopOptions.h"
#include "desktop/app/LayoutViewerApp.h"
#include "engine/scene/Director.h"
#include "screens/start/Application.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    std::optional<desktop::DesktopOptions> options = desktop::DesktopOptions::parse(arguments, error);
    if (!options) {
        const bool help = error == desktop::DesktopOptions::usage();
        std::fprintf(help ? stdout : stderr, "%s\n", error.c_str());
        return help ? 0 : 2;
    }
    std::unique_ptr<engine::Application> application;
    if (options->layoutPath.empty()) {
        application = std::make_unique<Application>();
    } else {
        application = std::make_unique<desktop::LayoutViewerApp>(options->layoutPath);
    }
    int exitCode = 0;
    {
        desktop::DesktopHost host(*options);
        exitCode = host.run(*application);
        // The scenes go before the application object that owns the session they refer to.
        engine::Director::getInstance()->reset();
    }
    return exitCode;
}
