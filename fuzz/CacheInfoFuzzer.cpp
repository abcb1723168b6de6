// The response cache's start-up over an arbitrary cache-info file: loading it (with the version
// rule and the clean-up of stale entries) and using the cache afterwards must never crash, must
// leave an object in memory, and must never delete anything outside the writable directory.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "framework/TaskDataCache.h"
#include "host/FDeviceInfo.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string g_sentinel;  // a file beside the writable directory
std::string g_infoPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string root = "/dev/shm/cantora-fuzz-cache-" + std::to_string(::getpid());
    std::filesystem::create_directories(root + "/w/data");
    engine::FileUtils::getInstance()->setWritablePathForTesting(root + "/w");
    g_sentinel = root + "/sentinel";
    std::ofstream(g_sentinel) << "keep";
    g_infoPath = root + "/w/data/cache";
    engine::setLogSink([](const std::string&) {});
    FDeviceInfo::g_strAppVersion = "1.0";
    TaskDataCache::SetClock([] { return std::time_t(1700000000); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TaskDataCache::ClearCache();  // a new start: nothing in memory
    std::filesystem::create_directories(std::filesystem::path(g_infoPath).parent_path());
    {
        std::ofstream info(g_infoPath, std::ios::binary | std::ios::trunc);
        info.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TaskDataCache::LoadCacheInfo();
    const Json::Value& info = TaskDataCache::GetCacheInfo();
    check(info.isObject());
    if (info.isMember("APP_VERSION") && info["APP_VERSION"].isString()) {
        check(info["APP_VERSION"].asString() == "1.0");  // another version was wiped
    }

    std::string out;
    for (const std::string& name : info.getMemberNames()) {
        size_t slash = name.find('/');
        if (slash != std::string::npos) {
            TaskDataCache::InquireRequest(name.substr(0, slash), name.substr(slash + 1), out);
        }
    }
    check(TaskDataCache::StoreResponse("data", "after", "{\"a\":1}", 1));
    check(TaskDataCache::InquireRequest("data", "after", out) && out == "{\"a\":1}");
    TaskDataCache::ClearExpiredCache();
    check(std::filesystem::exists(g_sentinel));
    return 0;
}
