#pragma once

#include <string>

namespace desktop {

// Opens web addresses in the desktop's browser through xdg-open, when the run has a desktop to
// open it on; otherwise (headless, or no opener installed) it only logs the address. Only http
// and https addresses are handed over, as an argument and never through a shell, since they
// come from the service.
class BrowserOpener {
public:
    explicit BrowserOpener(bool desktopAvailable) : m_desktopAvailable(desktopAvailable) {}

    // True when the address went to the opener.
    bool open(const std::string& url) const;
    static bool isWebAddress(const std::string& url);

private:
    bool m_desktopAvailable;
};

}  // namespace desktop
