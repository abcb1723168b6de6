#include "framework/DownloadImage.h"

#include <memory>

#include "engine/platform/FileUtils.h"
#include "engine/textures/Image.h"
#include "framework/FHttpClient.h"
#include "framework/TaskDataCache.h"
#include "host/LmCodeHelper.h"

namespace {

// A name that can only name a file inside the folder: not empty, not "." or "..", no separator.
bool isUsableFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

// Travels with a download's request: when the request goes without its answer having been
// handled (the client dropped the transfer), the node hears of it as a dropped download.
class DownloadImage::PendingDownload : public FHttpRequestUserData {
public:
    explicit PendingDownload(DownloadImage* node) : m_node(node) {}
    ~PendingDownload() override {
        if (!m_answered) {
            m_node->m_failureCallback(m_node.get(), Failure::Dropped);
        }
    }
    void markAnswered() { m_answered = true; }

private:
    engine::RefPtr<DownloadImage> m_node;
    bool m_answered = false;
};

void DownloadImage::setResponseCallback(const FileCallback& callback) {
    m_callback = callback;
    // Retaining itself would keep the node alive for ever; a pending download keeps it alive.
    m_callbackTarget = callback.target() == this ? nullptr : callback.retainTarget();
}

void DownloadImage::setFailureCallback(const FailureCallback& callback) {
    m_failureCallback = callback;
    m_failureTarget = callback.target() == this ? nullptr : callback.retainTarget();
}

std::string DownloadImage::folder() const {
    return m_directory.empty() ? engine::FileUtils::getInstance()->getWritablePath() : m_directory;
}

std::string DownloadImage::GetFilenameFromUrl(const std::string& url) {
    size_t slash = url.rfind('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    std::string name = url.substr(slash + 1);
    size_t query = name.rfind('?');
    if (query != std::string::npos && query > 0) {
        name.erase(query);
    }
    return name;
}

int DownloadImage::doDownloadFileTask(const std::string& url, const std::string& fileName) {
    if (url.empty()) {
        return 0;
    }
    const std::string urlFileName = GetFilenameFromUrl(url);
    const std::string storedName = fileName.empty() ? urlFileName : fileName;
    if (!isUsableFileName(urlFileName) || !isUsableFileName(storedName)) {
        return 0;
    }
    const std::string path = folder() + urlFileName;
    if (engine::FileUtils::getInstance()->isFileExist(path)) {
        TaskDataCache::NoteUse(path);
        m_callback(this, path.c_str());
        return 0;
    }
    auto request = engine::RefPtr<FHttpRequest>::adopt(new FHttpRequest());
    request->setRequestType(FHttpRequest::Type::Get);
    request->setUrl(url);
    request->setTag(storedName);
    request->setResponseCallback(FHttpRequest::ResponseHandler(this, &DownloadImage::onDownloadFileTaskDone));
    auto pending = std::make_unique<PendingDownload>(this);
    PendingDownload* watch = pending.get();
    request->setUserData(std::move(pending));
    if (FHttpClient::getInstance()->send(request) == 0) {
        watch->markAnswered();
        m_failureCallback(this, Failure::Failed);
        return 0;
    }
    return 1;
}

void DownloadImage::onDownloadFileTaskDone(FHttpClient*, FHttpResponse* response) {
    FHttpRequest* request = response->getHttpRequest();
    if (auto* pending = dynamic_cast<PendingDownload*>(request->getUserData())) {
        pending->markAnswered();
    }
    const std::string& tag = request->getTag();
    if (!response->isSucceed() || tag.empty()) {
        m_failureCallback(this, Failure::Failed);
        return;
    }
    const std::string& body = response->getResponseData();
    const std::string path = folder() + tag;
    const bool isGif = engine::Image::isGif(body);
    if (isGif || engine::Image::isDecodable(body)) {
        // Written whole or not at all: a cut file would pass for a stored picture next time.
        if (!engine::FileUtils::getInstance()->writeFileAtomically(path, body)) {
            m_failureCallback(this, Failure::Failed);
            return;
        }
        if (isGif) {
            doGifConverPngJNI(path.c_str());
        }
        // Pictures kept in the writable path count against the cache's size limit and age out
        // with it; a folder of the caller's own is the caller's.
        if (folder() == engine::FileUtils::getInstance()->getWritablePath()) {
            TaskDataCache::RegisterPicture(tag);
        }
    }
    m_callback(this, path.c_str());
}
