#pragma once

#include <json/value.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

// Keeps the bodies of good API answers (and downloaded pictures) as files under the writable
// path, each with a build and an expiry time in one JSON info file ("data/cache"), so that a
// screen opened again within an answer's lifetime is served from disk. Everything is wiped when
// the application version changes.
//
// The cache touches only its own entry files: "data/" + the 32 hexadecimal digits of a key,
// optionally with a picture's extension, and the pictures that DownloadImage keeps in the
// writable path under the plain file names of their addresses. Any other name in the info file is
// dropped from the index and never read, written or deleted.
//
// An answer past its expiry is not served while the network answers, but it stays on disk: when
// a request fails, its last answer is handed out as an offline copy. Pictures past their 14 days
// go at the next start. Answers and pictures together keep under a size limit; the least
// recently used go first (the order of use is kept in the files' modification times).
//
// The info lives in memory for the process. A change is written to the file at most once a
// second by a scheduler timer, and at once by flush(); bodies are written durably before the
// info names them. A crash loses at most some info lines (a refetch each), and body files that
// no line names are removed at the next start.
class TaskDataCache {
public:
    using Clock = std::function<std::time_t()>;

    // Diagnostic lines of cache look-ups; the API framework sets it from its own switch.
    static bool s_bShowLog;

    static constexpr std::uint64_t kDefaultSizeLimit = 200ull * 1024 * 1024;
    static constexpr std::time_t kPictureLifetime = 14 * 24 * 60 * 60;  // seconds

    // W + (folder + "/") + name, where W is the writable path (only with withWritablePath);
    // with createFolder, the directory built so far is created first when missing.
    static std::string GetFilePath(const std::string& folder, const std::string& name, bool withWritablePath,
                                   bool createFolder);
    static std::string GetPathSeparator() { return "/"; }
    static bool ExistFilePath(const std::string& path);  // readable

    // Reads the info file; a different application version wipes the cache, the same one
    // drops the pictures past their lifetime. Entry files that no line names are removed.
    static void LoadCacheInfo();
    // Sets (expired != 0) or removes (expired == 0) one entry when entryName is not empty,
    // stamps the version and schedules the info file's rewrite.
    static void SaveCacheInfo(const std::string& entryName, std::time_t build, std::time_t expired);
    // Writes the info file now if it has changes not yet written; the application calls it when
    // it goes to the background or ends.
    static void flush();

    // True, with the stored body in `out`, while now < the entry's expiry.
    static bool InquireRequest(const std::string& folder, const std::string& key, std::string& out);
    // True, with the stored body in `out`, whatever the entry's age: the answer the network
    // could not give.
    static bool InquireOfflineCopy(const std::string& folder, const std::string& key, std::string& out);
    static bool StoreResponse(const std::string& folder, const std::string& key, const std::string& body,
                              unsigned int cacheMinutes);
    static bool RemoveCacheFile(const std::string& folder, const std::string& key);
    static void ClearCache();         // every stored file, the info file and the in-memory info
    static void ClearExpiredCache();  // the pictures whose expiry has come

    // Registers a picture file just written under `entryName` (a path under the writable path:
    // "data/" + stored name, or a plain picture name) for kPictureLifetime.
    static void RegisterPicture(const std::string& entryName);
    // A stored file (absolute path) was used again: it becomes the last to be evicted. Paths
    // that are no entry's are ignored.
    static void NoteUse(const std::string& path);

    // The most bytes the entry files (and an estimate of the info file) may take; going over
    // it evicts the least recently used entries. The application sets it from its option file.
    static void SetSizeLimit(std::uint64_t bytes);
    static std::uint64_t GetSizeLimit();
    static std::uint64_t GetStoredBytes();  // what counts against the limit now

    static const Json::Value& GetCacheInfo() { return s_cacheInfo; }
    // Seconds since the epoch; the system clock unless a test installed its own.
    static std::time_t Now();
    static void SetClock(Clock clock);  // an empty clock restores the system clock

private:
    static void markInfoChanged();
    static void dropForeignMembers();
    static void removeUnnamedEntryFiles();
    static void forgetEntry(const std::string& entryName);  // index member and its accounting
    static void measureEntries();
    static void keepUnderSizeLimit();

    static Json::Value s_cacheInfo;  // "APP_VERSION" and one {"build", "expired"} per entry name
    static bool s_infoChanged;       // the in-memory info differs from the file
    static Clock s_clock;
};
