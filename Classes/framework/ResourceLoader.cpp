/*
 * Downloads pictures into the cache folder and tells the requesters when they are there.
 * existExternalStorage turns a URL into the entry name and file path that doDownloadFileTask
 * expects in its CallbackValue. The first request for a path starts a transfer, and later ones
 * queue in s_waitingRequests until onRequestCompleted has checked and stored the body and deliver
 * has answered them. That map is used without a lock, so sending and completion have to run on the
 * same thread.
 */
#include "framework/ResourceLoader.h"

#include <cctype>
#include <memory>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/textures/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/FHttpClient.h"
#include "framework/FUtils.h"
#include "framework/TaskDataCache.h"
#include "host/LMLog.h"
#include "host/LmCodeHelper.h"

// Switches only the line for a stored picture; failures are logged regardless.
bool ResourceLoader::s_bShowLog = false;
// A key with an empty list means a download is under way and nobody else waits; the first request
// is not in the list.
std::map<std::string, std::vector<ResourceLoader::CallbackRawPackage>> ResourceLoader::s_waitingRequests;

namespace {

const char* const kPictureFolder = "data";

// A request without an owner passes; otherwise the owner must be the running scene itself, not a
// node inside it.
bool passesOwnerGate(const engine::Ref* owner) {
    return !owner || owner == engine::Director::getInstance()->getRunningScene();
}

bool isPlainExtension(const std::string& text) {
    for (char c : text) {
        // The cast is needed because isalnum is undefined for negative values, which bytes above
        // 127 have where char is signed.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The response handler of a picture download; the request retains it.
class ResourceLoader::ResponseRawPackage : public engine::Ref {
public:
    void onRequestCompleted(FHttpClient* client, FHttpResponse* response);
};

std::string ResourceLoader::GetFileExtnameFromUrl(const std::string& url) {
    size_t dot = url.rfind('.');
    if (dot == std::string::npos) {
        return std::string();
    }
    std::string extension = url.substr(dot + 1);
    size_t query = extension.rfind('?');
    // With "?" directly after the dot nothing is cut, and the "?" then fails isPlainExtension, so
    // the result is empty.
    if (query != std::string::npos && query > 0) {
        extension.erase(query);
    }
    // The extension becomes part of a file name: text such as "com/x" (a dot in the host
    // name) or "png/../x" is no extension.
    return isPlainExtension(extension) ? extension : std::string();
}

// Overwrites `url`, so a caller must keep the original address for the download. A second call
// with the rewritten value would hash the entry name and give a different file.
bool ResourceLoader::existExternalStorage(std::string& url, int width, int height, std::string& path) {
    std::string source = url;
    // The size is part of the hashed text, so one URL asked for at 100x50 and at 200x100 gets two
    // files. If either side is zero or negative, the plain URL is hashed.
    if (width > 0 && height > 0) {
        source += "," + std::to_string(width) + "," + std::to_string(height);
    }
    std::string storedName = FUtils::Codec::md5(source);
    // Must be read before `url` is replaced below.
    std::string extension = GetFileExtnameFromUrl(url);
    if (!extension.empty()) {
        storedName += "." + extension;
    }
    url = std::string(kPictureFolder) + "/" + storedName;
    path = TaskDataCache::GetFilePath(kPictureFolder, storedName, true, true);
    return engine::FileUtils::getInstance()->isFileExist(path);
}

void ResourceLoader::SetImage(engine::Node* node, const std::string& path) {
    if (path.empty()) {
        return;
    }
    // A null node or one that is not a sprite is silently ignored.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        sprite->initWithFile(path);
    }
}

bool ResourceLoader::existSameRequest(const std::string& path, const CallbackRawPackage& request) {
    auto waiting = s_waitingRequests.find(path);
    if (waiting == s_waitingRequests.end()) {
        return false;
    }
    waiting->second.push_back(request);
    return true;
}

// `value.path` must be filled in beforehand: it is both the key that merges requests and the file
// the picture is written to.
int ResourceLoader::doDownloadFileTask(const std::string& url, engine::Ref* owner,
                                       const ResultHandler& handler, const CallbackValue& value) {
    auto record = std::make_unique<CallbackRawPackage>();
    record->owner = owner;
    record->target = handler.retainTarget();
    record->handler = handler;
    record->value = value;
    // A request that joins is copied into the waiting list, and its own record is freed on return.
    if (existSameRequest(value.path, *record)) {
        return 0;
    }
    auto responsePackage = engine::RefPtr<ResponseRawPackage>::adopt(new ResponseRawPackage());
    auto request = engine::RefPtr<FHttpRequest>::adopt(new FHttpRequest());
    request->setRequestType(FHttpRequest::Type::Get);
    request->setUrl(url);
    request->setResponseCallback(
        FHttpRequest::ResponseHandler(responsePackage.get(), &ResponseRawPackage::onRequestCompleted));
    // The record is handed over here, so the code below reads the path from `value` instead.
    request->setUserData(std::move(record));
    int requestId = FHttpClient::getInstance()->send(request);
    // Later requests for this picture wait only while its download is under way.
    if (requestId != 0) {
        // operator[] creates the empty list that marks the download as running. A failed send
        // leaves no mark, so the next request tries again.
        s_waitingRequests[value.path];
    }
    return requestId;
}

void ResourceLoader::ResponseRawPackage::onRequestCompleted(FHttpClient*, FHttpResponse* response) {
    FHttpRequest* request = response->getHttpRequest();
    // Only doDownloadFileTask installs this handler, always with a CallbackRawPackage.
    auto* record = static_cast<CallbackRawPackage*>(request->getUserData());
    const std::string& path = record->value.path;
    bool success = false;
    if (response->isSucceed()) {
        const std::string& body = response->getResponseData();
        const bool isGif = engine::Image::isGif(body);
        // A successful answer may still carry something other than a picture, such as an HTML
        // page; such a body is not stored and counts as a failure.
        if (isGif || engine::Image::isDecodable(body)) {
            if (engine::FileUtils::getInstance()->writeFileAtomically(path, body)) {
                // Registered only after the write succeeded, so the cache gets no entry for a file
                // that could not be saved.
                TaskDataCache::RegisterPicture(record->value.entryName);
                if (s_bShowLog) {
                    LMLog("ResourceLoader::onDownloadFileTaskDone: (%d).%d bytes", record->value.index,
                          static_cast<int>(body.size()));
                }
                // Runs once the file is in place and before deliver reports the picture to its
                // handlers.
                if (isGif) {
                    doGifConverPngJNI(path.c_str());
                }
                success = true;
            } else {
                LMLog("ResourceLoader::SaveFileFail: %s", path.c_str());
            }
        }
    } else {
        LMLog("ResourceLoader::onDownloadFileTaskFail: (%d)%s", response->getResponseCode(),
              request->getUrl().c_str());
    }
    // Reached after success and failure alike: the waiting requests get their answer and the path
    // is freed for a new attempt.
    deliver(*record, success);
}

void ResourceLoader::deliver(CallbackRawPackage& first, bool success) {
    // Taken out first: a handler may ask for the same picture again.
    std::vector<CallbackRawPackage> waiting;
    auto found = s_waitingRequests.find(first.value.path);
    if (found != s_waitingRequests.end()) {
        waiting.swap(found->second);
        // With the key gone, a handler that asks for this path again starts a new download instead
        // of growing the list being walked below.
        s_waitingRequests.erase(found);
    }
    // Each request is gated by its own owner: a request from a screen that has been left is
    // dropped, the others still get their picture.
    if (passesOwnerGate(first.owner.get())) {
        first.handler(success, first.value);
    }
    for (CallbackRawPackage& request : waiting) {
        // Checked just before the call, since an earlier handler may have changed the running
        // scene. The handler gets its own request's value, with that caller's node, index and
        // text.
        if (passesOwnerGate(request.owner.get())) {
            request.handler(success, request.value);
        }
    }
}
