#include "framework/TaskDataCache.h"

#include <fcntl.h>
#include <json/reader.h>
#include <json/writer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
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

// An index member that names one of the cache's own files. Nothing else is ever read, written
// or deleted: the info file may be damaged or planted, and the writable directory also holds
// the settings store and the keystore.
bool isCacheEntryName(const std::string& name) {
    return name.compare(0, entryPrefix().size(), entryPrefix()) == 0 &&
           isEntryFileName(name.substr(entryPrefix().size()));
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
}

void TaskDataCache::dropForeignMembers() {
    bool dropped = false;
    for (const std::string& name : s_cacheInfo.getMemberNames()) {
        if (name != kVersionMember && !isCacheEntryName(name)) {
            removeMember(s_cacheInfo, name);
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
    if (!entryName.empty()) {
        if (expired == 0) {
            removeMember(s_cacheInfo, entryName);
        } else if (isCacheEntryName(entryName)) {
            Json::Value entry(Json::objectValue);
            entry["build"] = Json::Int64(build);
            entry["expired"] = Json::Int64(expired);
            s_cacheInfo[entryName] = entry;
        }
    }
    s_cacheInfo[kVersionMember] = FDeviceInfo::GetAppVersion();
    markInfoChanged();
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
        if (s_bShowLog) {
            LMLog("cache not expired(%s)", entryName.c_str());
        }
        return true;
    }
    removeEntryFile(entryName);
    SaveCacheInfo(entryName, 0, 0);
    if (s_bShowLog) {
        LMLog("cache expired(%s)", entryName.c_str());
    }
    return false;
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
        } else if (now >= expiryOf(entry) && removeEntryFile(name)) {
            LMLog("ClearExpiredCache: %s", (writablePath + name).c_str());
            stale.push_back(name);
        }
    }
    for (const std::string& name : stale) {
        removeMember(s_cacheInfo, name);
    }
    if (!stale.empty()) {
        SaveCacheInfo(std::string(), 0, 0);
    }
}
