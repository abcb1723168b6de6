#pragma once

#include <string>

// Answers about the device, asked of the host once and cached: empty texts and zero numbers are
// not cached, so they are asked again next time. Used on the engine's thread.
namespace FDeviceInfo {

extern std::string g_strImei;
extern std::string g_strAppVersion;
extern std::string g_strUserAgent;
extern float g_fContentScaleFactor;
extern std::string g_strDeviceSetting;  // file name of the device-layout table; "" leaves the host to decide
extern bool g_bSetTabletDone;           // the tablet question has been decided
extern bool g_bIsTablet;

const std::string& GetImei();
const std::string& GetAppVersion();
const std::string& GetUserAgent();  // the host is told whether the device is a tablet
float GetContentScaleFactor();

// Decided once per run: by the first matching entry of the device-layout table (copied from the
// resources into the writable directory on first use), else by the host.
bool IsTablet();

}  // namespace FDeviceInfo
