// The response cache's start-up over an arbitrary cache-info file: loading it (with the version
// rule, the clean-up of old pictures and of unnamed entry files, the size limit) and using the
// cache afterwards (fresh and offline look-ups, stores, pictures, evictions) must never crash,
// must keep only entry names in memory, must keep under its size limit, must write back an info
// file that reads as what it holds, and must never delete a file that is not one of its entry
// files: neither beside the writable directory, nor in it (the settings store, the keystore, a
// file of another extension), nor a file of another name inside the cache folder.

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
const char* const kPictureName = "cover_1.png";
// Room for a few entries: a planted info of many names is evicted down to it at the start.
constexpr std::uint64_t kSizeLimit = 6000;

std::string g_root;  // the scratch directory of this process, removed at exit
std::string g_writable;
std::string g_infoPath;
std::vector<std::string> g_sentinels;  // files the cache must never delete

bool isPlainPicture(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) {
        return false;
    }
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot + 1 < name.size();
}

bool isEntryName(const std::string& name) {
    if (isPlainPicture(name)) {
        return true;
    }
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
    g_sentinels = {root + "/sentinel",
                   g_writable + "UserDefault.sqlite",
                   g_writable + "keystore.key",
                   g_writable + "data/notes",
                   g_writable + "data/" + std::string(kStoredKey) + "x",
                   g_writable + "cover.png.sqlite",
                   g_writable + "notes.txt"};
    g_infoPath = g_writable + "data/cache";
    engine::setLogSink([](const std::string&) {});
    FDeviceInfo::g_strAppVersion = "1.0";
    TaskDataCache::SetClock([] { return std::time_t(1700000000); });
    TaskDataCache::SetSizeLimit(kSizeLimit);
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
    check(TaskDataCache::GetStoredBytes() <= kSizeLimit);

    std::string out;
    for (const std::string& name : info.getMemberNames()) {
        size_t slash = name.find('/');
        if (slash != std::string::npos) {
            TaskDataCache::InquireRequest(name.substr(0, slash), name.substr(slash + 1), out);
            TaskDataCache::InquireOfflineCopy(name.substr(0, slash), name.substr(slash + 1), out);
        }
        TaskDataCache::NoteUse(g_writable + name);
    }
    check(TaskDataCache::StoreResponse("data", kStoredKey, "{\"a\":1}", 1));
    check(TaskDataCache::InquireRequest("data", kStoredKey, out) && out == "{\"a\":1}");
    std::ofstream(g_writable + kPictureName) << std::string(size % 3000, 'p');
    TaskDataCache::RegisterPicture(kPictureName);
    TaskDataCache::RegisterPicture("notes.txt");
    check(TaskDataCache::GetStoredBytes() <= kSizeLimit);
    // The last store is the most recently used: it is evicted only when it is alone too large.
    check(TaskDataCache::InquireOfflineCopy("data", kStoredKey, out) ==
          TaskDataCache::GetCacheInfo().isMember("data/" + std::string(kStoredKey)));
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
