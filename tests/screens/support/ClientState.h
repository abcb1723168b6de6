#pragma once

// The client's process-wide state around a test of the whole client or of one of its screens.

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Keystore.h"
#include "engine/platform/UserDefault.h"
#include "framework/FHttpClient.h"
#include "framework/TaskDataCache.h"
#include "host/FDeviceInfo.h"
#include "host/HostMethods.h"
#include "tests/support/JniHelperTestHost.h"

namespace screentest {

// Before a test: `writablePath` as the writable directory, the build's resources (the includer's
// CANTORA_RESOURCE_DIR) with `searchPaths` below them, no settings or keys loaded, no cached
// answers, no HTTP requests under way, and version 1.0.0 with `userAgent` as the device's.
inline void resetClientState(const std::string& writablePath, const std::vector<std::string>& searchPaths,
                             const std::string& userAgent) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePathForTesting(writablePath);
    files->setResourceRoot(CANTORA_RESOURCE_DIR);
    files->setSearchPaths(searchPaths);
    engine::UserDefault::destroyInstance();
    engine::Keystore::destroyInstance();
    FDeviceInfo::g_strAppVersion = "1.0.0";
    FDeviceInfo::g_strUserAgent = userAgent;
    TaskDataCache::ClearCache();
    FHttpClient::getInstance()->lazyFinalize();
}

// After a test: no cached answers, no log sink, no settings or keys loaded, no search paths and
// no writable directory.
inline void clearClientState() {
    TaskDataCache::ClearCache();
    engine::setLogSink(nullptr);
    engine::UserDefault::destroyInstance();
    engine::Keystore::destroyInstance();
    engine::FileUtils::getInstance()->setSearchPaths({});
    engine::FileUtils::getInstance()->setWritablePathForTesting("");
}

// Every method the client asks of its host, answered neutrally (see neutralResultFor).
inline void defineNeutralHostMethods(engine::JniHelperTestHost& host) {
    for (const HostMethod& method : HostMethods::kAll) {
        host.define(method.classPath, method.name, method.signature,
                    engine::JniHelperTestHost::neutralResultFor(method.signature));
    }
}

inline bool anyLineContains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace screentest
