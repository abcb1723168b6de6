#pragma once

#include <string>

#include "framework/FBaseApp.h"

namespace desktop {

// The application of the --layout mode: reads the option file, sets the client's resource search
// paths and shows one layout file as a screen, so that layouts can be looked at and scripted.
// Buttons of the layout log their names when pressed.
class LayoutViewerApp : public FBaseApp {
public:
    explicit LayoutViewerApp(std::string layoutFile) : m_layoutFile(std::move(layoutFile)) {}

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    std::string m_layoutFile;  // empty: an empty screen
};

}  // namespace desktop
