/*
 * Keeps the session's shared data in memory on the engine thread and mirrors part of it into the
 * settings store. Initialize() comes first, since it empties the lists and loads the sign-in
 * settings; restorePlayback() may then refill the now-playing list, and takeResumePoint() hands
 * out the saved position once. Sign-in, song index, repeat mode and position changes are flushed
 * as they happen, while list changes wait for a timer that writes the whole list once. Changes to
 * the now-playing list or its current index also rebuild the notification text, the one value
 * guarded by a mutex because the host reads it from its own thread.
 */
#include "session/DataManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/Keystore.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerMultiplex.h"
#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"
#include "host/HostEntryPoints.h"
#include "session/SavedPlayback.h"

namespace {

// These names are the storage format: renaming one makes the value saved under the old name
// unreachable, and it then reads as its default.
constexpr const char* kIsLoginKey = "ISLOGIN";
constexpr const char* kLoginTypeKey = "LOGINTYPE";
constexpr const char* kAutoLoginKey = "AUTOLOGIN";
constexpr const char* kAccountKey = "ACCOUNT";
// Also passed to the keystore when sealing and opening, so the name must stay the same for an
// already sealed password to open.
constexpr const char* kPasswordKey = "PASSWORD";
constexpr const char* kFBUserIdKey = "FBUSERID";
constexpr const char* kFBEmailKey = "FBEMAIL";
constexpr const char* kNowPlayingListKey = "NOWPLAYINGLIST";
constexpr const char* kNowPlayingSongKey = "NOWPLAYINGSONG";
constexpr const char* kRepeatModeKey = "REPEATMODE";
constexpr const char* kPlayPositionKey = "PLAYPOSITION";
constexpr const char* kPlayDurationKey = "PLAYDURATION";
// Valid modes run from 0 to 3; restorePlayback() turns anything else into 0, and setRepeatMode()
// ignores it.
constexpr int kRepeatModeCount = 4;

engine::UserDefault* settings() {
    return engine::UserDefault::getInstance();
}

// Flushes after each value, so a caller that stores several values pays for one flush per value.
void storeString(const char* key, const std::string& value) {
    settings()->setStringForKey(key, value);
    settings()->flush();
}

void storeBool(const char* key, bool value) {
    settings()->setBoolForKey(key, value);
    settings()->flush();
}

void storeInt(const char* key, int value) {
    settings()->setIntegerForKey(key, value);
    settings()->flush();
}

// The stored form of the password: sealed by the platform keystore, bound to its key name.
std::string sealPassword(const std::string& password) {
    // An empty password is stored as an empty string without calling the keystore, and
    // openPassword() reads that back as empty without a log line.
    return password.empty() ? std::string() : engine::Keystore::getInstance()->seal(password, kPasswordKey);
}

// Undoes sealPassword(). A failed open is only logged, so loading the other settings goes on.
std::string openPassword(const std::string& stored) {
    std::string password;
    if (!stored.empty() && !engine::Keystore::getInstance()->open(stored, kPasswordKey, password)) {
        // The stored bytes are never logged: they may be a secret stored by an older version.
        engine::log("session: the stored password cannot be read; it counts as empty");
    }
    return password;
}

// Bounds-checked read behind the ByIndex getters of the catalogue lists. It returns a copy, so the
// caller's record stays valid when the list is cleared or refilled; with 3 records, index 3 gives
// a default-built one.
template <class Record>
Record recordAt(const std::vector<Record>& list, size_t index) {
    return index < list.size() ? list[index] : Record();
}

}  // namespace

// Writes the now-playing list once at the end of a frame that changed it.
class DataManager::NowPlayingWriter : public engine::Ref {
public:
    explicit NowPlayingWriter(DataManager* store) : m_store(store) {}
    void onTimer(float) { m_store->writeNowPlayingList(); }
    // Builds the handler afresh on each call. Scheduling, the isScheduled() test and unscheduling
    // all go through here, so that their keys refer to the same target and method.
    engine::Handler<float> handler() { return engine::Handler<float>(this, &NowPlayingWriter::onTimer); }

private:
    // A plain pointer that does not keep the store alive; the store's destructor unschedules the
    // timer so that it cannot fire into a destroyed store.
    DataManager* m_store;  // owns this writer
};

DataManager::DataManager()
    : TSingleton<DataManager>(this),
      m_nowPlayingWriter(engine::RefPtr<NowPlayingWriter>::adopt(new NowPlayingWriter(this))) {}

DataManager::~DataManager() {
    // Initialize() made this the store the host reads; a store that was never initialised, or
    // that a later one replaced, leaves the current provider alone.
    if (s_DataBaseManager == this) {
        HostEntryPoints::setNotificationInfoProvider(nullptr);
    }
    // Drops a write that is still waiting; Finalize() is the call that carries it out.
    engine::Director::getInstance()->getScheduler()->unschedule(m_nowPlayingWriter->handler().key());
}

bool DataManager::Initialize() {
    // Runs before the state is reset, so that a list change still waiting from the previous
    // session reaches the settings store first.
    Finalize();
    // Replaces the fields directly instead of going through the setters. The song index becomes -1
    // in memory only, and the stored index survives for restorePlayback() to read.
    m_session = SessionState();
    m_playerEvent = PlayerEventHandler();
    m_iIgnoreResponseCount = 0;
    m_playback = PlaybackState();
    loadPersistedSettings();
    refreshNotificationInfo();
    // The host asks for the text on its own thread; getNotificationInfo() is safe there.
    HostEntryPoints::setNotificationInfoProvider([this] { return getNotificationInfo(); });
    s_DataBaseManager = this;
    return true;
}

void DataManager::Finalize() {
    // A list change of this frame is not lost when the session ends.
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    // Must come before the lists are cleared: writing afterwards would replace the saved songs
    // with an empty list. With no write waiting, the stored list is left as it is.
    if (scheduler->isScheduled(m_nowPlayingWriter->handler().key())) {
        scheduler->unschedule(m_nowPlayingWriter->handler().key());
        writeNowPlayingList();
    }
    m_vecHotAlbum.clear();
    m_vecSearchSingerAlbum.clear();
    m_vecSearchSinger.clear();
    m_vecSearchAlbum.clear();
    m_vecSearchSong.clear();
    m_vecSearchAlbumShowSong.clear();
    m_vecPromoEvent.clear();
    m_vecRecommended.clear();
    m_vecMultiPlayList.clear();
    m_dequeNowPlaying.clear();
    m_mapNowPlayingCount.clear();
    m_mapPlayingList.clear();
    m_mapAlbumImage.clear();
    m_downloadQueue.clear();
    m_dequeStateStack.clear();
    // The now-playing list is empty by now, so whatever the current index is, the notification
    // text becomes empty.
    refreshNotificationInfo();
}

API_STATE_TOKEN_DEF DataManager::onTaskDone(API_STATE_TOKEN_DEF outcome, const Json::Value&,
                                            const std::string&) {
    return outcome;
}

// Assigns the fields directly, because the setters would write each value straight back to the
// store. On a first run the user counts as signed out, with automatic sign-in on.
void DataManager::loadPersistedSettings() {
    m_bIsLogin = settings()->getBoolForKey(kIsLoginKey, false);
    m_strLoginType = settings()->getStringForKey(kLoginTypeKey, "");
    m_bAutoLogin = settings()->getBoolForKey(kAutoLoginKey, true);
    m_strAccount = settings()->getStringForKey(kAccountKey, "");
    m_strPassword = openPassword(settings()->getStringForKey(kPasswordKey, ""));
    m_strFBUserID = settings()->getStringForKey(kFBUserIdKey, "");
    m_strFBEmail = settings()->getStringForKey(kFBEmailKey, "");
}

void DataManager::setIsLogin(bool isLogin) {
    m_bIsLogin = isLogin;
    storeBool(kIsLoginKey, isLogin);
}

void DataManager::setLoginType(const std::string& loginType) {
    m_strLoginType = loginType;
    storeString(kLoginTypeKey, loginType);
}

void DataManager::setAutoLogin(bool autoLogin) {
    m_bAutoLogin = autoLogin;
    storeBool(kAutoLoginKey, autoLogin);
}

void DataManager::setAccount(const std::string& account) {
    m_strAccount = account;
    storeString(kAccountKey, account);
}

// The field keeps the readable password for use during the session; only the sealed form goes to
// the settings store.
void DataManager::setPassword(const std::string& password) {
    m_strPassword = password;
    storeString(kPasswordKey, sealPassword(password));
}

void DataManager::setFBUserID(const std::string& userId) {
    m_strFBUserID = userId;
    storeString(kFBUserIdKey, userId);
}

void DataManager::setFBEmail(const std::string& email) {
    m_strFBEmail = email;
    storeString(kFBEmailKey, email);
}

// Accepts any index without a range check; refreshNotificationInfo() and restorePlayback() treat
// one outside the list as no song. The field is set before the refresh because the refresh reads
// it.
void DataManager::setNowPlayingSongID(int index) {
    m_session.nowPlayingSongID = index;
    refreshNotificationInfo();
    storeInt(kNowPlayingSongKey, index);
}

void DataManager::scheduleNowPlayingWrite() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    const engine::Handler<float> write = m_nowPlayingWriter->handler();
    // Later changes find the timer already waiting and add nothing, so adding 12 songs in one
    // frame encodes and writes the list once, with all 12 in it.
    if (!scheduler->isScheduled(write.key())) {
        scheduler->schedule(write, 0, 0, 0, false);
    }
}

// Saves the entries in list order without their serials, which restorePlayback() hands out anew.
// The order matters because the current song is stored as a position in this list.
void DataManager::writeNowPlayingList() {
    std::vector<NowPlayingListData> songs;
    songs.reserve(m_dequeNowPlaying.size());
    for (const NowPlayingSlot& slot : m_dequeNowPlaying) {
        songs.push_back(slot.entry);
    }
    storeString(kNowPlayingListKey, SavedPlayback::encodeList(songs));
}

bool DataManager::restorePlayback() {
    m_playback = PlaybackState();
    const int mode = settings()->getIntegerForKey(kRepeatModeKey, 0);
    // The mode is restored before the list is looked at, so it comes back even when there are no
    // saved songs or they cannot be decoded.
    m_playback.repeatMode = mode >= 0 && mode < kRepeatModeCount ? mode : 0;
    const std::string text = settings()->getStringForKey(kNowPlayingListKey);
    if (text.empty()) {
        return false;
    }
    std::vector<NowPlayingListData> songs;
    std::string reason;
    // Decodes into a local list first, so damaged text leaves the current now-playing list, its
    // counts and the song index untouched.
    if (!SavedPlayback::decodeList(text, kMaxNowPlaying, songs, reason)) {
        engine::log("session: the saved now-playing list is ignored (%s)", reason.c_str());
        return false;
    }
    m_dequeNowPlaying.clear();
    m_mapNowPlayingCount.clear();
    // Every saved song was played: one added again moves to the front, as before the restart.
    for (NowPlayingListData& song : songs) {
        // The product code is used for the played mark and the count before the song is moved into
        // its slot; after the move it could no longer be relied on.
        m_mapPlayingList[song.productCode] = true;
        ++m_mapNowPlayingCount[song.productCode];
        m_dequeNowPlaying.push_back(NowPlayingSlot{std::move(song), m_ullNextNowPlayingSerial++});
    }
    const int index = settings()->getIntegerForKey(kNowPlayingSongKey, -1);
    // With 5 restored songs, a stored index of 4 is accepted while 5 or -1 gives no current song.
    // The songs are kept either way, but then no resume point is offered and the result is false.
    const bool hasSong = index >= 0 && static_cast<size_t>(index) < m_dequeNowPlaying.size();
    m_session.nowPlayingSongID = hasSong ? index : -1;
    refreshNotificationInfo();
    if (hasSong) {
        // Negative stored seconds count as 0, matching what setPlaybackPosition() would have
        // written.
        m_playback.stored.positionSeconds = std::max(settings()->getIntegerForKey(kPlayPositionKey, 0), 0);
        m_playback.stored.durationSeconds = std::max(settings()->getIntegerForKey(kPlayDurationKey, 0), 0);
        m_playback.resumePending = true;
    }
    return hasSong;
}

// Hands the restored position out once: the flag is cleared on success, so a second call returns
// false. On false, the caller's point is left unchanged.
bool DataManager::takeResumePoint(ResumePoint& point) {
    if (!m_playback.resumePending) {
        return false;
    }
    m_playback.resumePending = false;
    point = m_playback.stored;
    return true;
}

void DataManager::setRepeatMode(int mode) {
    if (mode < 0 || mode >= kRepeatModeCount || mode == m_playback.repeatMode) {
        return;
    }
    m_playback.repeatMode = mode;
    storeInt(kRepeatModeKey, mode);
}

// Writes only the value that changed, because each write flushes the store. Going from 41 of 200
// seconds to 42 of 200 writes the position alone, and repeating 42 of 200 writes nothing.
void DataManager::setPlaybackPosition(int seconds, int durationSeconds) {
    ResumePoint& stored = m_playback.stored;
    seconds = std::max(seconds, 0);
    durationSeconds = std::max(durationSeconds, 0);
    if (seconds != stored.positionSeconds) {
        stored.positionSeconds = seconds;
        storeInt(kPlayPositionKey, seconds);
    }
    if (durationSeconds != stored.durationSeconds) {
        stored.durationSeconds = durationSeconds;
        storeInt(kPlayDurationKey, durationSeconds);
    }
}

void DataManager::clearMainSceneNodes() {
    m_session.mainContent = nullptr;
    m_session.minPlayerLoadingMask = nullptr;
    m_session.functionMenu = nullptr;
    m_session.searchResultLayer = nullptr;
    m_session.searchSingerAlbumLayer = nullptr;
    m_session.addMessageLayer = nullptr;
    m_session.sampleBox = nullptr;
    m_session.bigSampleBox = nullptr;
    m_session.minControlButton = nullptr;
    m_session.maxControlButton = nullptr;
}

void DataManager::setPlayerUIInfo(engine::WeakRef<PlayerUIInfo> node) {
    m_session.playerUIInfo = node;
    // Only clearing the node drops the handler; setting a node keeps the current one, so the
    // player may register its handler before or after this call.
    if (!m_session.playerUIInfo) {
        m_playerEvent = PlayerEventHandler();
    }
}

void DataManager::setMusicLoading() {
    m_playerEvent(false, 3, -1);
}

void DataManager::setVideoStarting() {
    m_playerEvent(false, m_dequeNowPlaying.empty() ? 0 : 5, -1);
}

void DataManager::showMinPlayerLoadingMask(bool visible) {
    // The weak reference is read once and the result tested, since the mask may have gone together
    // with its scene.
    if (engine::Node* mask = m_session.minPlayerLoadingMask.get()) {
        mask->setVisible(visible);
    }
}

bool DataManager::isVisibleMinPlayerLoadingMask() const {
    engine::Node* mask = m_session.minPlayerLoadingMask.get();
    return mask && mask->isVisible();
}

AlbumData DataManager::getAlbumDataByIndex(size_t index) const {
    return recordAt(m_vecHotAlbum, index);
}

AlbumData DataManager::getSearchSingerAlbumListByIndex(size_t index) const {
    return recordAt(m_vecSearchSingerAlbum, index);
}

SingerData DataManager::getSearchSingerListByIndex(size_t index) const {
    return recordAt(m_vecSearchSinger, index);
}

AlbumData DataManager::getSearchAlbumListByIndex(size_t index) const {
    return recordAt(m_vecSearchAlbum, index);
}

AlbumSongData DataManager::getSearchSongListByIndex(size_t index) const {
    return recordAt(m_vecSearchSong, index);
}

AlbumSongData DataManager::getSearchAlbumShowSongByIndex(size_t index) const {
    return recordAt(m_vecSearchAlbumShowSong, index);
}

PromoEventData DataManager::getPromoEventListByIndex(size_t index) const {
    return recordAt(m_vecPromoEvent, index);
}

PromoEventData DataManager::getRecommendedListByIndex(size_t index) const {
    return recordAt(m_vecRecommended, index);
}

MultiPlayListData DataManager::getMultiPlayListByIndex(size_t index) const {
    return recordAt(m_vecMultiPlayList, index);
}

void DataManager::insertDataToMultiPlayList(size_t index, const MultiPlayListData& data) {
    // The position is clamped to the list's size: index 9 in a list of 3 inserts at 3, which is
    // the end.
    m_vecMultiPlayList.insert(
        m_vecMultiPlayList.begin() + static_cast<long>(std::min(index, m_vecMultiPlayList.size())), data);
}

void DataManager::deleteMultiPlayerListByID(size_t index) {
    if (index < m_vecMultiPlayList.size()) {
        m_vecMultiPlayList.erase(m_vecMultiPlayList.begin() + static_cast<long>(index));
    }
}

// Keeps three things in step: the slots, the count per product code and the played marks. The
// played mark decides the end the song goes to, and it is read before any eviction. A code without
// a mark is appended even if the list already holds it, so one code can have several entries.
void DataManager::addDataToNowPlayingList(const NowPlayingListData& entry) {
    const std::string& key = entry.productCode;
    const bool played = isAlreadyInPlayingList(key);
    // The list's size stands for "not found", so a played song that is no longer listed takes the
    // same path as a new one and may cause an eviction.
    const size_t existing = played ? findExistID(key) : m_dequeNowPlaying.size();
    if (existing < m_dequeNowPlaying.size()) {
        // A song already in the list moves to the front: the length stays as it is.
        m_dequeNowPlaying.erase(m_dequeNowPlaying.begin() + static_cast<long>(existing));
        // The count may reach 0 here, but the increment at the end of this call restores it, so no
        // zero count remains between calls.
        --m_mapNowPlayingCount[key];
    } else if (m_dequeNowPlaying.size() >= kMaxNowPlaying) {
        // Position does not tell age, because played songs go to the front and others to the back;
        // the smallest serial does. With serials 7, 3, 5 from front to back, the middle entry is
        // dropped.
        auto oldest = std::min_element(
            m_dequeNowPlaying.begin(), m_dequeNowPlaying.end(),
            [](const NowPlayingSlot& a, const NowPlayingSlot& b) { return a.serial < b.serial; });
        auto count = m_mapNowPlayingCount.find(oldest->entry.productCode);
        // The played mark goes only with the last entry of that code. The mark is erased first
        // because its key is read from the count entry, which is erased next.
        if (--count->second == 0) {
            m_mapPlayingList.erase(count->first);
            m_mapNowPlayingCount.erase(count);
        }
        m_dequeNowPlaying.erase(oldest);
    }
    NowPlayingSlot slot{entry, m_ullNextNowPlayingSerial++};
    if (played) {
        m_dequeNowPlaying.push_front(std::move(slot));
    } else {
        m_dequeNowPlaying.push_back(std::move(slot));
    }
    ++m_mapNowPlayingCount[key];
    refreshNotificationInfo();
    scheduleNowPlayingWrite();
}

// Leaves the played marks in place, so a marked song added after this still goes to the front.
// clearMAPPlayingList() removes the marks.
void DataManager::clearNowPlayingList() {
    m_dequeNowPlaying.clear();
    m_mapNowPlayingCount.clear();
    refreshNotificationInfo();
    scheduleNowPlayingWrite();
}

NowPlayingListData DataManager::getNowPlayingListByIndex(size_t index) const {
    return index < m_dequeNowPlaying.size() ? m_dequeNowPlaying[index].entry : NowPlayingListData();
}

size_t DataManager::findExistID(const std::string& productCode) const {
    // Spares the scan for codes that are not listed, the usual case while new songs are being
    // added. Callers must compare the result with the list's size before using it as an index.
    if (m_mapNowPlayingCount.count(productCode) == 0) {
        return m_dequeNowPlaying.size();
    }
    auto found =
        std::find_if(m_dequeNowPlaying.begin(), m_dequeNowPlaying.end(),
                     [&](const NowPlayingSlot& slot) { return slot.entry.productCode == productCode; });
    return static_cast<size_t>(found - m_dequeNowPlaying.begin());
}

std::string DataManager::getAlbumImageByKey(const std::string& key) const {
    auto found = m_mapAlbumImage.find(key);
    return found != m_mapAlbumImage.end() ? found->second : std::string();
}

std::string DataManager::getNotificationInfo() const {
    // The lock is held until the return value has been copied, so the host's thread never reads a
    // text that is being replaced.
    std::lock_guard<std::mutex> lock(m_notificationMutex);
    return m_strNotificationInfo;
}

// Must be called after each change to the list or the current index, as the host sees only this
// copy. Singer "A" with song "B" gives "A-B"; an index of -1 or past the end gives an empty text.
void DataManager::refreshNotificationInfo() {
    const int index = m_session.nowPlayingSongID;
    std::string text;
    if (index >= 0 && static_cast<size_t>(index) < m_dequeNowPlaying.size()) {
        const NowPlayingListData& song = m_dequeNowPlaying[static_cast<size_t>(index)].entry;
        text = song.singerName + "-" + song.songName;
    }
    // The text is built before the lock is taken, so the host's thread waits only for the move.
    std::lock_guard<std::mutex> lock(m_notificationMutex);
    m_strNotificationInfo = std::move(text);
}

void DataManager::showMainContent(ContentLayer content) {
    m_session.nowContent = content;
    if (engine::LayerMultiplex* multiplexer = m_session.mainContent.get()) {
        multiplexer->switchTo(static_cast<unsigned>(content));
    }
}

void DataManager::pushStateStack(int index) {
    // Only the top is compared, so an index may appear again deeper down: pushing 2, 2, 5, 2
    // leaves 2, 5, 2.
    if (m_dequeStateStack.empty() || m_dequeStateStack.back() != index) {
        m_dequeStateStack.push_back(index);
    }
}

// From a stack of 2, 5 the first pop answers 2 and the second answers CONTENT_NEW_ALBUM; further
// pops change nothing and answer the same.
int DataManager::popStateStack() {
    if (!m_dequeStateStack.empty()) {
        m_dequeStateStack.pop_back();
    }
    return getTopOfStateStack();
}

int DataManager::getTopOfStateStack() const {
    return m_dequeStateStack.empty() ? CONTENT_NEW_ALBUM : m_dequeStateStack.back();
}

CoverDownloadTask DataManager::downloadQueuePop() {
    if (m_downloadQueue.empty()) {
        return CoverDownloadTask();
    }
    // Copied before the queue drops its entry, so the picture stays referenced while the task is
    // handed over.
    CoverDownloadTask task = m_downloadQueue.front();
    m_downloadQueue.pop_front();
    return task;
}

// Starts one cover only; the others stay queued until they are popped. The ready flag is set and
// the task removed before the start, so code reached from it sees a running queue without this
// cover.
void DataManager::resumeDownloadQueue() {
    m_session.isReady = true;
    if (!m_downloadQueue.empty()) {
        downloadQueuePop().start("");
    }
}
