#include "screens/tiles/DownloadPic.h"

#include <algorithm>

#include "engine/platform/FileUtils.h"
#include "engine/textures/TextureCache.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/TaskDataCache.h"
#include "screens/tiles/FileNames.h"
#include "session/DataManager.h"

int DownloadPic::m_iNowDownloadPicCount = 0;

namespace {

// The answer members that may hold a picture's address, in the order they are tried.
const char* const kImageMembers[] = {"180X180TILES", "180X180INTRO", "150X150ALBUM", "150X150ARTIST",
                                     "150X150LIST",  "50X50ARTIST",  "180X180LIST",  "150X150INTRO"};

// Set while pumpDownloadQueue() runs: a download that ends while the pump starts another only
// frees its slot, and the running pump goes on filling it.
bool s_bPumping = false;

std::string firstImageAddress(const Json::Value& json) {
    if (!json.isObject()) {
        return std::string();
    }
    for (const char* member : kImageMembers) {
        const Json::Value& value = json[member];
        if (value.isString() && !value.asString().empty()) {
            return value.asString();
        }
    }
    return std::string();
}

}  // namespace

// Receives one catalogue answer for a picture and keeps the picture alive until then. When the
// request goes unanswered (refused at sending, or dropped by the client) the picture hears of
// it from here, so its download slot is never lost.
class DownloadPic::AlbumImageAnswer : public engine::Ref {
public:
    explicit AlbumImageAnswer(DownloadPic* picture) : m_picture(picture) {}
    ~AlbumImageAnswer() override {
        if (!m_answered) {
            m_picture->onAlbumImageAnswerLost();
        }
    }
    void onDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag) {
        m_answered = true;
        m_picture->onGetAlbumImageDone(outcome, json, tag);
    }

private:
    engine::RefPtr<DownloadPic> m_picture;
    bool m_answered = false;
};

bool DownloadPic::initCommon(int kind, const engine::Size& size, const std::string& placeholder) {
    if (!DownloadImage::init()) {
        return false;
    }
    m_kind = kind;
    m_targetSize = size;
    m_placeholder = placeholder;
    m_localFolder = engine::FileUtils::getInstance()->getWritablePath();
    setContentSize(size);
    setDirectory(m_localFolder);
    setResponseCallback(FileCallback(this, &DownloadPic::onDownloadDone));
    setFailureCallback(FailureCallback(this, &DownloadPic::onDownloadFailed));
    m_picture = engine::Sprite::create();
    m_picture->setPosition(size.width / 2, size.height / 2);
    addChild(m_picture.get());
    return true;
}

bool DownloadPic::initWithAlbum(const std::string& albumId, const std::string& albumCode,
                                const engine::Size& size, const std::string& placeholder) {
    if (!initCommon(kAlbumCover, size, placeholder)) {
        return false;
    }
    m_albumId = albumId;
    m_albumCode = albumCode;
    if (!showStoredPicture()) {
        showPlaceholder();
        DataManager::GetSingleton()->addTaskToDownloadQueue({this, &DownloadPic::startDownLoad});
    }
    return true;
}

bool DownloadPic::initImage(int kind, const std::string& address, const engine::Size& size,
                            const std::string& placeholder, const std::string& extra) {
    if (!initCommon(kind, size, placeholder)) {
        return false;
    }
    m_address = address;
    m_extra = extra;
    if (!showStoredPicture()) {
        showPlaceholder();
        DataManager::GetSingleton()->addTaskToDownloadQueue({this, &DownloadPic::startDownLoad});
    }
    return true;
}

void DownloadPic::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    DownloadImage::setOpacity(opacity);
    m_picture->setOpacity(opacity);
}

std::string DownloadPic::localFileOf(const std::string& address) const {
    const std::string name = getFileName(address);
    return name.empty() ? std::string() : m_localFolder + name;
}

bool DownloadPic::showFile(const std::string& path) {
    // An empty name would make the folder itself the "file"; a file that does not decode is no
    // picture either, and the placeholder stays.
    if (path.empty() || path == m_localFolder || !engine::FileUtils::getInstance()->isFileExist(path)) {
        return false;
    }
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(path);
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        return false;
    }
    showTexture(texture);
    m_shownFile = path;
    TaskDataCache::NoteUse(path);
    return true;
}

void DownloadPic::showPlaceholder() {
    m_shownFile.clear();
    engine::Texture2D* texture =
        m_kind == kImageNoHolder ? nullptr : engine::TextureCache::getInstance()->addImage(m_placeholder);
    if (texture) {
        showTexture(texture);
    } else {
        m_picture->setVisible(false);
    }
}

void DownloadPic::showTexture(engine::Texture2D* texture) {
    const engine::Size textureSize = texture->getContentSize();
    m_picture->setTexture(texture);
    m_picture->setTextureRect(engine::Rect(0, 0, textureSize.width, textureSize.height));
    m_picture->setScaleX(m_targetSize.width / textureSize.width);
    m_picture->setScaleY(m_targetSize.height / textureSize.height);
    m_picture->setOpacity(m_opacity);
    m_picture->setVisible(true);
}

bool DownloadPic::showStoredPicture() {
    if (m_kind != kAlbumCover) {
        return showFile(localFileOf(m_address));
    }
    DataManager* session = DataManager::GetSingleton();
    for (const std::string* key : {&m_albumId, &m_albumCode}) {
        if (!key->empty() && session->AlbumImageIsExist(*key) &&
            showFile(session->getAlbumImageByKey(*key))) {
            return true;
        }
    }
    return false;
}

void DownloadPic::recordAlbumImage(const std::string& path) {
    if (m_kind != kAlbumCover) {
        return;
    }
    const std::string& key = m_albumId.empty() ? m_albumCode : m_albumId;
    if (!key.empty()) {
        DataManager::GetSingleton()->addDataToAlbumImage(key, path);
    }
}

void DownloadPic::queueAtFront() {
    DataManager* session = DataManager::GetSingleton();
    session->pauseDownloadQueue();
    session->addTaskFrontToDownloadQueue({this, &DownloadPic::startDownLoad});
    session->resumeDownloadQueue();
}

void DownloadPic::startDownLoad(const std::string& extra) {
    if (m_fetch != Fetch::None) {
        return;  // the running fetch shows the picture, or queues it again when it changed meanwhile
    }
    if (showStoredPicture()) {
        return;
    }
    const std::string& singer = extra.empty() ? m_extra : extra;
    const bool hasSource = m_kind == kAlbumCover    ? !(m_albumId.empty() && m_albumCode.empty())
                           : m_kind == kSingerImage ? !singer.empty()
                                                    : !getFileName(m_address).empty();
    if (!hasSource) {
        return;
    }
    if (m_iNowDownloadPicCount >= m_iMaxDownloadPic) {
        DataManager::GetSingleton()->addTaskFrontToDownloadQueue({this, &DownloadPic::startDownLoad});
        return;
    }
    DataManager* session = DataManager::GetSingleton();
    switch (m_kind) {
        case kAlbumCover: {
            beginFetch(Fetch::Answer);
            auto answer = engine::RefPtr<AlbumImageAnswer>::adopt(new AlbumImageAnswer(this));
            ApiMusicTaskHelper::GetSingleton()->doGetMusicPlayInfo(
                nullptr, ApiTaskHandler(answer.get(), &AlbumImageAnswer::onDone),
                session->getChannelServiceId(), m_albumId, m_albumCode, "", session->getDeviceId());
            break;
        }
        case kSingerImage: {
            beginFetch(Fetch::Answer);
            auto answer = engine::RefPtr<AlbumImageAnswer>::adopt(new AlbumImageAnswer(this));
            ApiMusicTaskHelper::GetSingleton()->doGetSingerPic(
                nullptr, ApiTaskHandler(answer.get(), &AlbumImageAnswer::onDone),
                session->getChannelServiceId(), "", singer);
            break;
        }
        default:
            beginFetch(Fetch::File);
            fetchFile(m_address);
            break;
    }
    // A fetch refused at once has freed its slot already; fill it unless a pump is doing so.
    if (m_fetch == Fetch::None) {
        pumpDownloadQueue();
    }
}

void DownloadPic::beginFetch(Fetch stage) {
    ++m_iNowDownloadPicCount;
    m_fetch = stage;
    m_fetchSerial = m_targetSerial;
}

void DownloadPic::fetchFile(const std::string& address) {
    m_fetch = Fetch::File;
    m_fetchedFile = localFileOf(address);
    if (m_fetchedFile.empty()) {
        endFetch(true);
        return;
    }
    // 0 means the callback or the failure callback has run already, or the name was unusable.
    if (doDownloadFileTask(address, "") == 0 && m_fetch == Fetch::File) {
        endFetch(true);
    }
}

void DownloadPic::endFetch(bool startMore) {
    m_fetch = Fetch::None;
    m_fetchedFile.clear();
    m_iNowDownloadPicCount = std::max(m_iNowDownloadPicCount - 1, 0);
    // The session is gone when the client drops its last transfers at exit.
    DataManager* session = DataManager::GetSingleton();
    if (m_fetchSerial != m_targetSerial && session) {
        // The picture was changed while its old one was being fetched: fetch the new one next.
        session->addTaskFrontToDownloadQueue({this, &DownloadPic::startDownLoad});
    }
    if (startMore) {
        pumpDownloadQueue();
    }
}

void DownloadPic::onGetAlbumImageDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                      const std::string&) {
    if (m_fetch != Fetch::Answer) {
        return;
    }
    if (!isAnswered(outcome) || m_fetchSerial != m_targetSerial) {
        endFetch(true);
        return;
    }
    const std::string address = firstImageAddress(json);
    const std::string path = localFileOf(address);
    if (path.empty()) {
        endFetch(true);
        return;
    }
    if (showFile(path)) {
        recordAlbumImage(path);
        endFetch(true);
        return;
    }
    fetchFile(address);  // the slot passes on to the file download
}

void DownloadPic::onAlbumImageAnswerLost() {
    if (m_fetch == Fetch::Answer) {
        // Only frees the slot: a refused send is followed by the starter's pump, and a client
        // that drops its transfers is being reset, when nothing new should be sent.
        endFetch(false);
    }
}

void DownloadPic::onDownloadDone(DownloadImage*, const char* path) {
    if (m_fetch != Fetch::File) {
        return;
    }
    if (m_fetchSerial == m_targetSerial && path && m_fetchedFile == path && showFile(path)) {
        recordAlbumImage(path);
    }
    endFetch(true);
}

void DownloadPic::onDownloadFailed(DownloadImage*, Failure failure) {
    if (m_fetch == Fetch::File) {
        endFetch(failure == Failure::Failed);
    }
}

void DownloadPic::resetImage(const std::string& first, const std::string& second) {
    ++m_targetSerial;
    DataManager* session = DataManager::GetSingleton();
    if (m_kind == kAlbumCover) {
        m_albumId = first;
        m_albumCode = second;
        if (!first.empty() && session->AlbumImageIsExist(first) &&
            showFile(session->getAlbumImageByKey(first))) {
            return;
        }
        if (second.empty() || !session->AlbumImageIsExist(second) ||
            !showFile(session->getAlbumImageByKey(second))) {
            queueAtFront();
        }
        return;
    }
    m_address = first;
    const std::string name = getFileName(first);
    if (!isDecentFile(name)) {
        return;
    }
    if (!showFile(localFileOf(first))) {
        queueAtFront();
    }
}

void DownloadPic::pumpDownloadQueue() {
    DataManager* session = DataManager::GetSingleton();
    if (s_bPumping || !session) {
        return;
    }
    s_bPumping = true;
    while (m_iNowDownloadPicCount < m_iMaxDownloadPic && session->getDownloadQueueSize() > 0 &&
           session->getIsReady()) {
        session->downloadQueuePop().start("");
    }
    s_bPumping = false;
}
