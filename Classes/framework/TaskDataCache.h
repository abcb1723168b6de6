#pragma once

#include <json/value.h>

#include <ctime>
#include <functional>
#include <string>

// Keeps the bodies of good API answers as files under the writable path, each with a build and
// an expiry time in one JSON info file ("data/cache"), so that a screen opened again within an
// answer's lifetime is served from disk. Everything is wiped when the application version
// changes. The info lives in memory for the process; every change rewrites the whole file.
class TaskDataCache {
public:
    using Clock = std::function<std::time_t()>;

    // W + (folder + "/") + name, where W is the writable path (only with withWritablePath);
    // with createFolder, the directory built so far is created first when missing.
    static std::string GetFilePath(const std::string& folder, const std::string& name, bool withWritablePath,
                                   bool createFolder);
    static std::string GetPathSeparator() { return "/"; }
    static bool ExistFilePath(const std::string& path);  // readable

    // Reads the info file; a different application version wipes the cache, the same one
    // drops the stale entries.
    static void LoadCacheInfo();
    // Sets (expired != 0) or removes (expired == 0) one entry when entryName is not empty,
    // stamps the version and rewrites the info file.
    static void SaveCacheInfo(const std::string& entryName, std::time_t build, std::time_t expired);

    // True, with the stored body in `out`, while now < the entry's expiry.
    static bool InquireRequest(const std::string& folder, const std::string& key, std::string& out);
    static bool StoreResponse(const std::string& folder, const std::string& key, const std::string& body,
                              unsigned int cacheMinutes);
    static bool RemoveCacheFile(const std::string& folder, const std::string& key);
    static void ClearCache();         // every stored file, the info file and the in-memory info
    static void ClearExpiredCache();  // the entries whose expiry has come

    static const Json::Value& GetCacheInfo() { return s_cacheInfo; }
    // Seconds since the epoch; the system clock unless a test installed its own.
    static std::time_t Now();
    static void SetClock(Clock clock);  // an empty clock restores the system clock

private:
    static Json::Value s_cacheInfo;  // "APP_VERSION" and one {"build", "expired"} per entry name
    static Clock s_clock;
};
