#include "framework/TaskDataCache.h"

#include <fcntl.h>
#include <json/reader.h>
#include <json/writer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "host/FDeviceInfo.h"
#include "host/LMLog.h"

Json::Value TaskDataCache::s_cacheInfo(Json::objectValue);
bool TaskDataCache::s_infoChanged = false;
bool TaskDataCache::s_bShowLog = false;
TaskDataCache::Clock TaskDataCache::s_clock;

namespace {

const char* const kVersionMember = "APP_VERSION";
const char* const kCacheFolder = "data";
const char* const kCacheInfoName = "cache";
constexpr size_t kKeyDigits = 32;        // an MD5 digest in hexadecimal
constexpr float kInfoWriteDelay = 1.0f;  // seconds from the first unwritten change to the write
// What the info file takes: its version member, and per entry the name with its two times.
constexpr std::uint64_t kInfoBaseBytes = 32;
constexpr std::uint64_t kInfoBytesPerEntry = 64;
constexpr long kNanosecondsPerSecond = 1000000000;

// What one entry costs against the size limit, and when it was last used: a number that grows
// with every use in this process, seeded at start from the files' modification times.
struct Usage {
    std::uint64_t bytes = 0;
    std::uint64_t order = 0;
};
std::map<std::string, Usage> g_usage;  // by entry name, for every entry of the info
std::uint64_t g_usageBytes = 0;        // the sum of the entries' costs
std::uint64_t g_useCounter = 0;
std::uint64_t g_sizeLimit = TaskDataCache::kDefaultSizeLimit;

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

// The file name of an entry inside the cache folder: the 32 hexadecimal digits of a key,
// optionally followed by a picture's extension ("." and letters or digits).
bool isEntryFileName(const std::string& name) {
    if (name.size() < kKeyDigits) {
        return false;
    }
    for (size_t i = 0; i < kKeyDigits; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    if (name.size() == kKeyDigits) {
        return true;
    }
    if (name[kKeyDigits] != '.' || name.size() == kKeyDigits + 1) {
        return false;
    }
    for (size_t i = kKeyDigits + 1; i < name.size(); ++i) {
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

// What FileUtils::writeFileAtomically leaves of an entry file when it is cut short:
// the entry file name, ".tmp" and a process id.
bool isEntryWriteLeftover(const std::string& name) {
    size_t marker = name.rfind(".tmp");
    if (marker == std::string::npos || marker + 4 == name.size() ||
        !isEntryFileName(name.substr(0, marker))) {
        return false;
    }
    for (size_t i = marker + 4; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

const std::string& entryPrefix() {
    static const std::string prefix = std::string(kCacheFolder) + "/";
    return prefix;
}

bool isDataEntryName(const std::string& name) {
    return name.compare(0, entryPrefix().size(), entryPrefix()) == 0 &&
           isEntryFileName(name.substr(entryPrefix().size()));
}

// A picture DownloadImage keeps in the writable path: letters, digits, "_", "-" and "." only,
// beginning with a letter or digit, ending in a picture extension. The settings store and the
// keystore beside them have other extensions.
bool isPlainPictureName(const std::string& name) {
    constexpr size_t kLongestName = 200;
    if (name.empty() || name.size() > kLongestName || !std::isalnum(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') {
            return false;
        }
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension == "png" || extension == "jpg" || extension == "jpeg" || extension == "gif";
}

// An index member that names one of the cache's own files. Nothing else is ever read, written
// or deleted: the info file may be damaged or planted, and the writable directory also holds
// the settings store and the keystore.
bool isCacheEntryName(const std::string& name) {
    return isDataEntryName(name) || isPlainPictureName(name);
}

// Pictures carry an extension after the key, or are plain picture names; answers are bare keys.
bool isPictureEntryName(const std::string& name) {
    return isPlainPictureName(name) ||
           (isDataEntryName(name) && name.size() > entryPrefix().size() + kKeyDigits);
}

std::uint64_t costOf(const std::string& name, const Usage& usage) {
    return usage.bytes + name.size() + kInfoBytesPerEntry;
}

void forgetUsage(const std::string& name) {
    auto found = g_usage.find(name);
    if (found != g_usage.end()) {
        g_usageBytes -= costOf(name, found->second);
        g_usage.erase(found);
    }
}

void setUsage(const std::string& name, const Usage& usage) {
    forgetUsage(name);
    g_usage[name] = usage;
    g_usageBytes += costOf(name, usage);
}

// Stamps the entry's file with the time of this use; the nanoseconds carry the order of uses
// within one second, so that the next start finds the same order.
void stampUse(const std::string& path, std::uint64_t order) {
    const timespec stamp{static_cast<time_t>(TaskDataCache::Now()),
                         static_cast<long>(order % kNanosecondsPerSecond)};
    const timespec times[2] = {stamp, stamp};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);  // a link's target is not the cache's
}

std::string entryNameOf(const std::string& folder, const std::string& key) {
    return folder + "/" + key;
}

// Removes a member by its whole name: Json::Value::removeMember(const std::string&) stops at a
// NUL byte inside the name, and a damaged info file can hold one.
void removeMember(Json::Value& info, const std::string& name) {
    info.removeMember(name, nullptr);
}

// The expiry of an entry; a missing or non-numeric value counts as long past.
double expiryOf(const Json::Value& entry) {
    const Json::Value& expired = entry["expired"];
    return expired.isNumeric() ? expired.asDouble() : 0;
}

std::string cacheInfoPath() {
    return TaskDataCache::GetFilePath(kCacheFolder, kCacheInfoName, true, false);
}

// Deletes W + entry name; false for a name that is not an entry's or when nothing was deleted.
bool removeEntryFile(const std::string& entryName) {
    return isCacheEntryName(entryName) && std::remove((files()->getWritablePath() + entryName).c_str()) == 0;
}

// Makes the names renamed into a directory durable.
void syncDirectory(const std::string& path) {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

// The scheduler's target for the deferred write of the info file. A burst of stores costs one
// write, and a store's own cost does not grow with the number of entries.
class InfoWriteTimer : public engine::Ref {
public:
    void onTimer(float) { TaskDataCache::flush(); }
};

engine::Handler<float> infoWrite() {
    static InfoWriteTimer* const timer = new InfoWriteTimer();  // lives for the whole process
    return engine::Handler<float>(timer, &InfoWriteTimer::onTimer);
}

}  // namespace

std::string TaskDataCache::GetFilePath(const std::string& folder, const std::string& name,
                                       bool withWritablePath, bool createFolder) {
    std::string path = withWritablePath ? files()->getWritablePath() : std::string();
    if (!folder.empty()) {
        path += folder + GetPathSeparator();
    }
    if (createFolder && !path.empty() && !files()->isDirectoryExist(path)) {
        ::mkdir(path.c_str(), 0755);
    }
    return path + name;
}

bool TaskDataCache::ExistFilePath(const std::string& path) {
    return ::access(path.c_str(), R_OK) == 0;
}

std::time_t TaskDataCache::Now() {
    return s_clock ? s_clock() : std::time(nullptr);
}

void TaskDataCache::SetClock(Clock clock) {
    s_clock = std::move(clock);
}

void TaskDataCache::forgetEntry(const std::string& entryName) {
    removeMember(s_cacheInfo, entryName);
    forgetUsage(entryName);
}

// The sizes and the order of use of the entries, read from their files.
void TaskDataCache::measureEntries() {
    g_usage.clear();
    g_usageBytes = 0;
    const std::string writablePath = files()->getWritablePath();
    std::vector<std::tuple<std::int64_t, long, std::string, std::uint64_t>> found;  // mtime, name, size
    for (const std::string& name : s_cacheInfo.getMemberNames()) {
        if (name == kVersionMember) {
            continue;
        }
        struct stat status {};
        if (::lstat((writablePath + name).c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
            found.emplace_back(status.st_mtim.tv_sec, status.st_mtim.tv_nsec, name,
                               static_cast<std::uint64_t>(status.st_size));
        } else {
            found.emplace_back(0, 0, name, 0);  // no file: only its info line counts
        }
    }
    std::sort(found.begin(), found.end());
    g_useCounter = 0;
    for (const auto& [seconds, nanoseconds, name, bytes] : found) {
        setUsage(name, Usage{bytes, ++g_useCounter});
    }
}

void TaskDataCache::keepUnderSizeLimit() {
    if (GetStoredBytes() <= g_sizeLimit) {
        return;
    }
    // Down to nine tenths of the limit, so that the stores that follow do not evict one by one.
    const std::uint64_t target = g_sizeLimit - g_sizeLimit / 10;
    std::vector<std::pair<std::uint64_t, std::string>> byUse;
    byUse.reserve(g_usage.size());
    for (const auto& [name, usage] : g_usage) {
        byUse.emplace_back(usage.order, name);
    }
    std::sort(byUse.begin(), byUse.end());
    bool evicted = false;
    for (const auto& [order, name] : byUse) {
        if (GetStoredBytes() <= target) {
            break;
        }
        removeEntryFile(name);
        if (s_bShowLog) {
            LMLog("cache over its limit, evicted(%s)", name.c_str());
        }
        forgetEntry(name);
        evicted = true;
    }
    if (evicted) {
        markInfoChanged();
    }
}

void TaskDataCache::SetSizeLimit(std::uint64_t bytes) {
    g_sizeLimit = bytes;
    keepUnderSizeLimit();
}

std::uint64_t TaskDataCache::GetSizeLimit() {
    return g_sizeLimit;
}

std::uint64_t TaskDataCache::GetStoredBytes() {
    return kInfoBaseBytes + g_usageBytes;
}

void TaskDataCache::RegisterPicture(const std::string& entryName) {
    const std::time_t now = Now();
    SaveCacheInfo(entryName, now, now + kPictureLifetime);
}

void TaskDataCache::NoteUse(const std::string& path) {
    const std::string& writablePath = files()->getWritablePath();
    if (path.compare(0, writablePath.size(), writablePath) != 0) {
        return;
    }
    auto found = g_usage.find(path.substr(writablePath.size()));
    if (found != g_usage.end()) {
        found->second.order = ++g_useCounter;
        stampUse(path, found->second.order);
    }
}

void TaskDataCache::LoadCacheInfo() {
    std::string text = files()->getStringFromFile(cacheInfoPath());
    if (!text.empty()) {
        Json::Value parsed;
        try {
            Json::Reader reader;
            reader.parse(text, parsed, false);
        } catch (const Json::Exception&) {
            // The reader refuses very deep nesting by throwing; keep what it filled.
        }
        // Only an object can hold entries; anything else is as good as no info at all.
        s_cacheInfo = parsed.isObject() ? parsed : Json::Value(Json::objectValue);
        s_infoChanged = false;
    }
    dropForeignMembers();
    const Json::Value& info = s_cacheInfo;
    const Json::Value& version = info[kVersionMember];
    if (version.isString()) {
        if (version.asString() != FDeviceInfo::GetAppVersion()) {
            ClearCache();
        } else {
            ClearExpiredCache();
        }
    }
    removeUnnamedEntryFiles();
    measureEntries();
    keepUnderSizeLimit();
}

void TaskDataCache::dropForeignMembers() {
    bool dropped = false;
    for (const std::string& name : s_cacheInfo.getMemberNames()) {
        if (name == kVersionMember) {
            continue;
        }
        const Json::Value& entry = static_cast<const Json::Value&>(s_cacheInfo)[name];
        if (!isCacheEntryName(name) || !entry.isObject()) {
            forgetEntry(name);  // never served: an entry is an object
            dropped = true;
            continue;
        }
        // An entry keeps its two times only, and only as numbers (anything else counts as long
        // past): other members and values of a damaged file could hold bytes that do not
        // survive the next write unchanged.
        Json::Value times(Json::objectValue);
        for (const char* member : {"build", "expired"}) {
            const Json::Value& time = entry[member];
            if (time.isNumeric()) {
                times[member] = time;
            }
        }
        if (times.size() != entry.size()) {
            s_cacheInfo[name] = times;
            dropped = true;
        }
    }
    if (dropped) {
        markInfoChanged();
    }
}

// A body whose info line was lost in a crash is never served; it only takes space.
void TaskDataCache::removeUnnamedEntryFiles() {
    std::error_code error;
    std::filesystem::directory_iterator folder(files()->getWritablePath() + kCacheFolder, error);
    if (error) {
        return;
    }
    std::vector<std::filesystem::path> unnamed;
    for (const auto& file : folder) {
        const std::string name = file.path().filename().string();
        if ((isEntryFileName(name) && !s_cacheInfo.isMember(entryPrefix() + name)) ||
            isEntryWriteLeftover(name)) {
            unnamed.push_back(file.path());
        }
    }
    for (const auto& path : unnamed) {
        std::filesystem::remove(path, error);
    }
}

void TaskDataCache::SaveCacheInfo(const std::string& entryName, std::time_t build, std::time_t expired) {
    bool added = false;
    if (!entryName.empty()) {
        if (expired == 0) {
            forgetEntry(entryName);
        } else if (isCacheEntryName(entryName)) {
            Json::Value entry(Json::objectValue);
            entry["build"] = Json::Int64(build);
            entry["expired"] = Json::Int64(expired);
            s_cacheInfo[entryName] = entry;
            const std::string path = files()->getWritablePath() + entryName;
            struct stat status {};
            const std::uint64_t bytes =
                ::lstat(path.c_str(), &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
            setUsage(entryName, Usage{bytes, ++g_useCounter});
            stampUse(path, g_useCounter);
            added = true;
        }
    }
    s_cacheInfo[kVersionMember] = FDeviceInfo::GetAppVersion();
    markInfoChanged();
    if (added) {
        keepUnderSizeLimit();
    }
}

void TaskDataCache::markInfoChanged() {
    s_infoChanged = true;
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    const engine::Handler<float> write = infoWrite();
    // Scheduled once for the first change; the changes that follow ride on the same write.
    if (!scheduler->isScheduled(write.key())) {
        scheduler->schedule(write, kInfoWriteDelay, 0, 0, false);
    }
}

void TaskDataCache::flush() {
    if (!s_infoChanged) {
        return;
    }
    s_infoChanged = false;
    const std::string folder = GetFilePath(kCacheFolder, std::string(), true, true);
    // The bodies renamed into the folder become durable before an info file that names them.
    syncDirectory(folder);
    // Written beside and renamed over the old file: a crash leaves the old or the new info whole.
    files()->writeFileAtomically(cacheInfoPath(), Json::FastWriter().write(s_cacheInfo));
}

bool TaskDataCache::InquireRequest(const std::string& folder, const std::string& key, std::string& out) {
    if (key.empty()) {
        return false;
    }
    const std::string entryName = entryNameOf(folder, key);
    const Json::Value& info = s_cacheInfo;  // reading must not add a member
    const Json::Value& entry = info[entryName];
    if (!entry.isObject() || !isCacheEntryName(entryName)) {
        if (s_bShowLog) {
            LMLog("not found cache(%s)", entryName.c_str());
        }
        return false;
    }
    const std::string path = GetFilePath(folder, key, true, false);
    if (static_cast<double>(Now()) < expiryOf(entry)) {
        std::string body;
        if (!files()->readFile(path, body) || body.empty()) {
            if (s_bShowLog) {
                LMLog("not found cache(%s)", entryName.c_str());
            }
            return false;
        }
        out.swap(body);
        NoteUse(path);
        if (s_bShowLog) {
            LMLog("cache not expired(%s)", entryName.c_str());
        }
        return true;
    }
    // Kept for the day the network fails; the answer that comes now replaces it.
    if (s_bShowLog) {
        LMLog("cache expired(%s)", entryName.c_str());
    }
    return false;
}

bool TaskDataCache::InquireOfflineCopy(const std::string& folder, const std::string& key, std::string& out) {
    const std::string entryName = entryNameOf(folder, key);
    const Json::Value& info = s_cacheInfo;  // reading must not add a member
    if (key.empty() || !isCacheEntryName(entryName) || !info[entryName].isObject()) {
        return false;
    }
    const std::string path = GetFilePath(folder, key, true, false);
    std::string body;
    if (!files()->readFile(path, body) || body.empty()) {
        return false;
    }
    out.swap(body);
    NoteUse(path);
    LMLog("offline copy(%s)", entryName.c_str());
    return true;
}

bool TaskDataCache::StoreResponse(const std::string& folder, const std::string& key, const std::string& body,
                                  unsigned int cacheMinutes) {
    const std::string entryName = entryNameOf(folder, key);
    const bool ownEntry = isCacheEntryName(entryName);
    const std::string path = GetFilePath(folder, key, true, ownEntry);
    // Written beside, flushed to the disk and renamed over the old body: the info file on disk
    // may already name this entry, and it must never name a cut body.
    if (!ownEntry || !files()->writeFileAtomically(path, body)) {
        LMLog("StoreResponseFail(%s)", path.c_str());
        return false;
    }
    if (!body.empty()) {
        std::time_t now = Now();
        SaveCacheInfo(entryName, now, now + static_cast<std::time_t>(cacheMinutes) * 60);
    }
    return true;
}

bool TaskDataCache::RemoveCacheFile(const std::string& folder, const std::string& key) {
    if (key.empty()) {
        return false;
    }
    const std::string entryName = entryNameOf(folder, key);
    const std::string path = GetFilePath(folder, key, true, false);
    LMLog("RemoveCacheFile: %s", path.c_str());
    removeEntryFile(entryName);
    SaveCacheInfo(entryName, 0, 0);
    return true;
}

void TaskDataCache::ClearCache() {
    const std::string writablePath = files()->getWritablePath();
    for (const std::string& name : s_cacheInfo.getMemberNames()) {
        if (name != kVersionMember) {
            LMLog("ClearCache: %s", (writablePath + name).c_str());
            removeEntryFile(name);
        }
    }
    std::remove(cacheInfoPath().c_str());
    s_cacheInfo = Json::Value(Json::objectValue);
    s_infoChanged = false;
    g_usage.clear();
    g_usageBytes = 0;
}

void TaskDataCache::ClearExpiredCache() {
    if (s_cacheInfo.size() < 2) {
        return;
    }
    const double now = static_cast<double>(Now());
    const std::string writablePath = files()->getWritablePath();
    const Json::Value& info = s_cacheInfo;
    std::vector<std::string> stale;
    for (const std::string& name : info.getMemberNames()) {
        if (name == kVersionMember) {
            continue;
        }
        const Json::Value& entry = info[name];
        if (!entry.isObject() || !isCacheEntryName(name)) {
            stale.push_back(name);  // dropped without touching the disk
        } else if (now >= expiryOf(entry) && isPictureEntryName(name) && removeEntryFile(name)) {
            LMLog("ClearExpiredCache: %s", (writablePath + name).c_str());
            stale.push_back(name);
        }
    }
    for (const std::string& name : stale) {
        forgetEntry(name);
    }
    if (!stale.empty()) {
        SaveCacheInfo(std::string(), 0, 0);
    }
}
