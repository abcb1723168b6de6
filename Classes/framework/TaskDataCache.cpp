#include "framework/TaskDataCache.h"

#include <json/reader.h>
#include <json/writer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "framework/ApiBaseTaskHelper.h"
#include "host/FDeviceInfo.h"
#include "host/LMLog.h"

Json::Value TaskDataCache::s_cacheInfo(Json::objectValue);
TaskDataCache::Clock TaskDataCache::s_clock;

namespace {

const char* const kVersionMember = "APP_VERSION";
const char* const kCacheFolder = "data";
const char* const kCacheInfoName = "cache";

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

// An entry name is a relative path of plain segments: the info file is outside data, and a
// name such as "../x" must never make the cache touch a file outside the writable directory.
bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    while (true) {
        size_t end = name.find('/', start);
        std::string segment = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            return false;
        }
        if (end == std::string::npos) {
            return true;
        }
        start = end + 1;
    }
}

std::string entryNameOf(const std::string& folder, const std::string& key) {
    return folder + "/" + key;
}

// The expiry of an entry; a missing or non-numeric value counts as long past.
double expiryOf(const Json::Value& entry) {
    const Json::Value& expired = entry["expired"];
    return expired.isNumeric() ? expired.asDouble() : 0;
}

std::string cacheInfoPath() {
    return TaskDataCache::GetFilePath(kCacheFolder, kCacheInfoName, true, false);
}

// Deletes W + entry name; false for an unsafe name or when nothing was deleted.
bool removeEntryFile(const std::string& entryName) {
    return isSafeEntryName(entryName) && std::remove((files()->getWritablePath() + entryName).c_str()) == 0;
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
    }
    const Json::Value& info = s_cacheInfo;
    const Json::Value& version = info[kVersionMember];
    if (!version.isString()) {
        return;
    }
    if (version.asString() != FDeviceInfo::GetAppVersion()) {
        ClearCache();
    } else {
        ClearExpiredCache();
    }
}

void TaskDataCache::SaveCacheInfo(const std::string& entryName, std::time_t build, std::time_t expired) {
    if (!entryName.empty()) {
        if (expired != 0) {
            Json::Value entry(Json::objectValue);
            entry["build"] = Json::Int64(build);
            entry["expired"] = Json::Int64(expired);
            s_cacheInfo[entryName] = entry;
        } else {
            s_cacheInfo.removeMember(entryName);
        }
    }
    s_cacheInfo[kVersionMember] = FDeviceInfo::GetAppVersion();
    GetFilePath(kCacheFolder, std::string(), true, true);
    // Written beside and renamed over the old file: a crash leaves the old or the new info whole.
    files()->writeFileAtomically(cacheInfoPath(), Json::FastWriter().write(s_cacheInfo));
}

bool TaskDataCache::InquireRequest(const std::string& folder, const std::string& key, std::string& out) {
    if (key.empty()) {
        return false;
    }
    const std::string entryName = entryNameOf(folder, key);
    const bool showLog = ApiBaseTaskHelper::s_bShowLog;
    const Json::Value& info = s_cacheInfo;  // reading must not add a member
    const Json::Value& entry = info[entryName];
    if (!entry.isObject() || !isSafeEntryName(entryName)) {
        if (showLog) {
            LMLog("not found cache(%s)", entryName.c_str());
        }
        return false;
    }
    const std::string path = GetFilePath(folder, key, true, false);
    if (static_cast<double>(Now()) < expiryOf(entry)) {
        std::string body;
        if (!files()->readFile(path, body) || body.empty()) {
            if (showLog) {
                LMLog("not found cache(%s)", entryName.c_str());
            }
            return false;
        }
        out.swap(body);
        if (showLog) {
            LMLog("cache not expired(%s)", entryName.c_str());
        }
        return true;
    }
    std::remove(path.c_str());
    SaveCacheInfo(entryName, 0, 0);
    if (showLog) {
        LMLog("cache expired(%s)", entryName.c_str());
    }
    return false;
}

bool TaskDataCache::StoreResponse(const std::string& folder, const std::string& key, const std::string& body,
                                  unsigned int cacheMinutes) {
    const std::string entryName = entryNameOf(folder, key);
    const std::string path = GetFilePath(folder, key, true, true);
    FILE* file = isSafeEntryName(entryName) ? std::fopen(path.c_str(), "wb") : nullptr;
    if (!file) {
        LMLog("StoreResponseFail(%s)", path.c_str());
        return false;
    }
    bool complete = std::fwrite(body.data(), 1, body.size(), file) == body.size();
    complete = std::fclose(file) == 0 && complete;
    if (!complete) {
        // A cut body must never be served: drop it rather than register it.
        std::remove(path.c_str());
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
        // A name that could leave the writable directory is never served: drop it as well.
        if (!entry.isObject() || !isSafeEntryName(name)) {
            stale.push_back(name);
        } else if (now >= expiryOf(entry) && removeEntryFile(name)) {
            LMLog("ClearExpiredCache: %s", (writablePath + name).c_str());
            stale.push_back(name);
        }
    }
    for (const std::string& name : stale) {
        s_cacheInfo.removeMember(name);
    }
    if (!stale.empty()) {
        SaveCacheInfo(std::string(), 0, 0);
    }
}
