// The response cache's start-up over an arbitrary cache-info file: loading it (with the version
// rule, the clean-up of stale entries and of unnamed entry files) and using the cache afterwards
// must never crash, must keep only entry names in memory, must write back an info file that reads
// as what it holds, and must never delete a file that is not one of its entry files: neither
// beside the writable directory, nor in it (the settings store, the keystore), nor a file of
// another name inside the cache folder.

#include <json/reader.h>
#include <json/writer.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "framework/TaskDataCache.h"
#include "host/FDeviceInfo.h"

namespace {

void check(bool condition, int line = __builtin_LINE()) {
    if (!condition) {
        std::fprintf(stderr, "CacheInfoFuzzer.cpp:%d: check failed\n", line);
        std::abort();
    }
}

const char* const kStoredKey = "0123456789abcdef0123456789abcdef";

std::string g_root;  // the scratch directory of this process, removed at exit
std::string g_writable;
std::string g_infoPath;
std::vector<std::string> g_sentinels;  // files the cache must never delete

bool isEntryName(const std::string& name) {
    if (name.compare(0, 5, "data/") != 0 || name.size() < 5 + 32) {
        return false;
    }
    for (size_t i = 5; i < 5 + 32; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_root = "/dev/shm/cantora-fuzz-cache-" + std::to_string(::getpid());
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(g_root, error);
    });
    const std::string& root = g_root;
    g_writable = root + "/w/";
    std::filesystem::create_directories(g_writable + "data");
    engine::FileUtils::getInstance()->setWritablePathForTesting(g_writable);
    g_sentinels = {root + "/sentinel", g_writable + "UserDefault.sqlite", g_writable + "keystore.key",
                   g_writable + "data/notes", g_writable + "data/" + std::string(kStoredKey) + "x"};
    g_infoPath = g_writable + "data/cache";
    engine::setLogSink([](const std::string&) {});
    FDeviceInfo::g_strAppVersion = "1.0";
    TaskDataCache::SetClock([] { return std::time_t(1700000000); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TaskDataCache::ClearCache();  // a new start: nothing in memory
    std::filesystem::create_directories(g_writable + "data");
    for (const std::string& sentinel : g_sentinels) {
        std::ofstream(sentinel) << "keep";
    }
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
    for (const std::string& name : info.getMemberNames()) {
        check(name == "APP_VERSION" || isEntryName(name));
    }

    std::string out;
    for (const std::string& name : info.getMemberNames()) {
        size_t slash = name.find('/');
        if (slash != std::string::npos) {
            TaskDataCache::InquireRequest(name.substr(0, slash), name.substr(slash + 1), out);
        }
    }
    check(TaskDataCache::StoreResponse("data", kStoredKey, "{\"a\":1}", 1));
    check(TaskDataCache::InquireRequest("data", kStoredKey, out) && out == "{\"a\":1}");
    TaskDataCache::ClearExpiredCache();

    TaskDataCache::flush();
    Json::Value written;
    check(Json::Reader().parse(engine::FileUtils::getInstance()->getStringFromFile(g_infoPath), written,
                               false));
    check(Json::FastWriter().write(written) == Json::FastWriter().write(TaskDataCache::GetCacheInfo()));
    for (const std::string& sentinel : g_sentinels) {
        check(std::filesystem::exists(sentinel));
    }
    return 0;
}
