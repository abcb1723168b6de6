#pragma once

#include <string>

namespace desktop {

// What the desktop host tells the core about the device: an identity generated once and kept in
// the writable directory, the build's version, a user agent naming the model and the kind of
// device, the model name and tablet verdict from the options, and the content scale factor.
class DeviceFacts {
public:
    static constexpr const char* kIdentityFile = "device-id";
    static constexpr float kContentScaleFactor = 1.0f;  // desktop pixels are design-sized dots

    DeviceFacts(std::string modelName, bool tablet) : m_modelName(std::move(modelName)), m_tablet(tablet) {}

    std::string identity() const { return persistentToken(kIdentityFile); }
    static std::string appVersion();
    std::string userAgent(bool tablet) const;  // e.g. "Cantora/1.0.0 (Linux; Linux desktop; phone)"
    const std::string& modelName() const { return m_modelName; }
    bool isTablet() const { return m_tablet; }

    // 32 random hexadecimal digits kept in the writable directory under that name, readable only
    // by the user; made on first use and the same for every later run.
    static std::string persistentToken(const std::string& fileName);

private:
    std::string m_modelName;
    bool m_tablet;
};

}  // namespace desktop
