// The Cantora client on a Linux desktop: a window (or a headless scripted run) around the engine.
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/app/DesktopHost.h"
#include "desktop/app/DesktopOptions.h"
#include "desktop/app/LayoutViewerApp.h"
#include "engine/scene/Director.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    std::optional<desktop::DesktopOptions> options = desktop::DesktopOptions::parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return error == desktop::DesktopOptions::usage() ? 0 : 2;
    }
    desktop::LayoutViewerApp application(options->layoutPath);
    int exitCode = 0;
    {
        desktop::DesktopHost host(*options);
        exitCode = host.run(application);
        engine::Director::getInstance()->reset();
    }
    return exitCode;
}
