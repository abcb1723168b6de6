/*
 * Asks the host for device facts through the JNI bridge and keeps the answers in the namespace's
 * globals. The tablet question goes first to the layout table, if one is named, and then to the
 * host; the user agent depends on its outcome.
 */
#include "host/FDeviceInfo.h"

#include "engine/platform/FileUtils.h"
#include "host/DeviceLayoutTable.h"
#include "host/LmCodeHelper.h"

namespace FDeviceInfo {

std::string g_strImei;
std::string g_strAppVersion;
std::string g_strUserAgent;
float g_fContentScaleFactor = 0.0f;
std::string g_strDeviceSetting;
bool g_bSetTabletDone = false;
bool g_bIsTablet = false;

namespace {

// The reference returned is to the global itself, so it shows later changes to it.
const std::string& cachedText(std::string& cache, std::string (*ask)()) {
    if (cache.empty()) {
        cache = ask();
    }
    return cache;
}

// The table's text from the writable directory, copied there from the resources first when
// missing; "" when neither has it.
std::string readDeviceLayoutTable(const std::string& fileName) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string path = files->getWritablePath() + fileName;
    // A file already in the writable directory wins over the resource, even when their contents
    // differ.
    if (!files->isFileExist(path)) {
        std::string shipped = files->getStringFromFile(files->fullPathForFilename(fileName));
        if (!shipped.empty()) {
            files->writeFileAtomically(path, shipped);
        }
    }
    return files->isFileExist(path) ? files->getStringFromFile(path) : "";
}

void decideFromTable() {
    DeviceLayoutTable table;
    if (!table.parse(readDeviceLayoutTable(g_strDeviceSetting))) {
        return;
    }
    DeviceLayoutTable::Layout layout = table.layoutFor(deviceNameJNI());
    // Undecided leaves both globals untouched, which sends IsTablet on to the host.
    if (layout != DeviceLayoutTable::Layout::Undecided) {
        g_bIsTablet = layout == DeviceLayoutTable::Layout::Tablet;
        g_bSetTabletDone = true;
    }
}

}  // namespace

const std::string& GetImei() {
    return cachedText(g_strImei, deviceImeiJNI);
}

const std::string& GetAppVersion() {
    return cachedText(g_strAppVersion, deviceAppVersionJNI);
}

const std::string& GetUserAgent() {
    if (g_strUserAgent.empty()) {
        g_strUserAgent = deviceUserAgentJNI(IsTablet());
    }
    return g_strUserAgent;
}

float GetContentScaleFactor() {
    // Zero doubles as the mark for "not asked yet".
    if (g_fContentScaleFactor == 0.0f) {
        g_fContentScaleFactor = deviceContentScaleFactorJNI();
    }
    return g_fContentScaleFactor;
}

bool IsTablet() {
    if (g_bSetTabletDone) {
        return g_bIsTablet;
    }
    // g_strDeviceSetting must be set before the first call of IsTablet or GetUserAgent, because
    // the decision is kept.
    if (!g_strDeviceSetting.empty()) {
        decideFromTable();
    }
    if (!g_bSetTabletDone) {
        g_bIsTablet = deviceTabletJNI();
        // Set whatever the host answers, so false is cached too.
        g_bSetTabletDone = true;
    }
    return g_bIsTablet;
}

}  // namespace FDeviceInfo
