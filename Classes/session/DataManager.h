#pragma once

#include <json/value.h>

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Handler.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "framework/ApiBaseTaskHelper.h"
#include "framework/DataBaseManager.h"
#include "framework/TSingleton.h"
#include "session/CatalogueRecords.h"
#include "session/ContentLayer.h"
#include "session/CoverDownloadTask.h"

namespace engine {
class LayerMultiplex;
class MenuItem;
class Node;
}  // namespace engine
class AddResultMessageLayer;
class CustomPopUpBox;
class FunctionMenu;
class PlayerUIInfo;
class SearchAlbumShowContent;
class SearchSingerAlbum;

// The one in-memory store of the session: the persisted sign-in settings, the identity the
// service handed out, the catalogue records the screens share, the now-playing list, the
// cover download queue, the navigation stack of the main content and the long-lived nodes of
// the main scene. Engine thread only, except getNotificationInfo(), which any thread may call.
// The store refers to the nodes weakly: the main scene sets them, and a lookup answers null once
// its node has gone.
class DataManager : public DataBaseManager, public TSingleton<DataManager> {
public:
    static constexpr size_t kMaxNowPlaying = 2000;
    using DownloadQueue = std::deque<CoverDownloadTask>;
    using PlayerEventHandler = engine::Handler<bool, int, int>;  // (from host, state code, value)

    DataManager();
    ~DataManager() override;

    // Clears the lists, sets every property to its initial value, loads the persisted settings
    // and makes this the store the API framework sees and the source of the host's notification
    // text. Returns true.
    bool Initialize();
    void Finalize();  // clears every list and map

    // The API framework's session-store hook: sees every answer first; returns the outcome unchanged.
    API_STATE_TOKEN_DEF onTaskDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
                                   const std::string& tag) override;

    // Persisted settings, read by Initialize(); each setter updates the field and writes the
    // settings store at once. The password is stored sealed by the platform keystore.
    bool m_bIsLogin = false;
    std::string m_strLoginType;
    bool m_bAutoLogin = true;
    std::string m_strAccount;
    std::string m_strPassword;
    std::string m_strFBUserID;
    std::string m_strFBEmail;
    void setIsLogin(bool isLogin);
    void setLoginType(const std::string& loginType);
    void setAutoLogin(bool autoLogin);
    void setAccount(const std::string& account);
    void setPassword(const std::string& password);
    void setFBUserID(const std::string& userId);
    void setFBEmail(const std::string& email);

    // Answers the full player drops after its back key hid a visible loading overlay.
    int m_iIgnoreResponseCount = 0;

    // Session identity (not persisted).
    const std::string& getChannelServiceId() const { return m_session.channelServiceId; }
    void setChannelServiceId(const std::string& value) { m_session.channelServiceId = value; }
    const std::string& getChannelUserId() const { return m_session.channelUserId; }
    void setChannelUserId(const std::string& value) { m_session.channelUserId = value; }
    const std::string& getDeviceId() const { return m_session.deviceId; }
    void setDeviceId(const std::string& value) { m_session.deviceId = value; }
    const std::string& getDeviceCode() const { return m_session.deviceCode; }
    void setDeviceCode(const std::string& value) { m_session.deviceCode = value; }
    const std::string& getDeviceImei() const { return m_session.deviceImei; }
    void setDeviceImei(const std::string& value) { m_session.deviceImei = value; }
    const std::string& getUserAgent() const { return m_session.userAgent; }
    void setUserAgent(const std::string& value) { m_session.userAgent = value; }
    const std::string& getIdentity() const { return m_session.identity; }
    void setIdentity(const std::string& value) { m_session.identity = value; }
    bool getAnonymous() const { return m_session.anonymous; }
    void setAnonymous(bool value) { m_session.anonymous = value; }
    const std::string& getResourcePath() const { return m_session.resourcePath; }
    void setResourcePath(const std::string& value) { m_session.resourcePath = value; }

    // Screen state shared between screens.
    ContentLayer getNowContent() const { return m_session.nowContent; }
    void setNowContent(ContentLayer value) { m_session.nowContent = value; }
    int getMainFunctionIndex() const { return m_session.mainFunctionIndex; }
    void setMainFunctionIndex(int value) { m_session.mainFunctionIndex = value; }
    int getRecommendIndex() const { return m_session.recommendIndex; }
    void setRecommendIndex(int value) { m_session.recommendIndex = value; }
    int getBannerID() const { return m_session.bannerID; }
    void setBannerID(int value) { m_session.bannerID = value; }
    int getSettingType() const { return m_session.settingType; }
    void setSettingType(int value) { m_session.settingType = value; }
    int getShowSearchLayer() const { return m_session.showSearchLayer; }
    void setShowSearchLayer(int value) { m_session.showSearchLayer = value; }
    int getNowPlayingSongID() const { return m_session.nowPlayingSongID; }
    // -1: none; keeps the notification text current and the stored index with it.
    void setNowPlayingSongID(int index);

    const std::string& getSearchKeyword() const { return m_session.searchKeyword; }
    void setSearchKeyword(const std::string& value) { m_session.searchKeyword = value; }
    const std::string& getInitPlayListName() const { return m_session.initPlayListName; }
    void setInitPlayListName(const std::string& value) { m_session.initPlayListName = value; }
    const std::string& getAddProductCode() const { return m_session.addProductCode; }
    void setAddProductCode(const std::string& value) { m_session.addProductCode = value; }
    const std::string& getAddMessage() const { return m_session.addMessage; }
    void setAddMessage(const std::string& value) { m_session.addMessage = value; }
    const std::string& getAddTitle() const { return m_session.addTitle; }
    void setAddTitle(const std::string& value) { m_session.addTitle = value; }
    const std::string& getPopUpMessage() const { return m_session.popUpMessage; }
    void setPopUpMessage(const std::string& value) { m_session.popUpMessage = value; }
    const std::string& getGoToAlbumCode() const { return m_session.goToAlbumCode; }
    void setGoToAlbumCode(const std::string& value) { m_session.goToAlbumCode = value; }
    const std::string& getBillBoardCode() const { return m_session.billBoardCode; }
    void setBillBoardCode(const std::string& value) { m_session.billBoardCode = value; }

    unsigned getSearchSongTotalCount() const { return m_session.searchSongTotalCount; }
    void setSearchSongTotalCount(unsigned value) { m_session.searchSongTotalCount = value; }
    unsigned getSearchAlbumTotalCount() const { return m_session.searchAlbumTotalCount; }
    void setSearchAlbumTotalCount(unsigned value) { m_session.searchAlbumTotalCount = value; }
    unsigned getSearchSingerTotalCount() const { return m_session.searchSingerTotalCount; }
    void setSearchSingerTotalCount(unsigned value) { m_session.searchSingerTotalCount = value; }
    unsigned getSearchSingerAlbumTotalCount() const { return m_session.searchSingerAlbumTotalCount; }
    void setSearchSingerAlbumTotalCount(unsigned value) { m_session.searchSingerAlbumTotalCount = value; }

    bool getAddSongList() const { return m_session.addSongList; }
    void setAddSongList(bool value) { m_session.addSongList = value; }
    bool getLock() const { return m_session.lock; }
    void setLock(bool value) { m_session.lock = value; }
    bool getStatusChange() const { return m_session.statusChange; }
    void setStatusChange(bool value) { m_session.statusChange = value; }
    bool getLeaveLoadingMask() const { return m_session.leaveLoadingMask; }
    void setLeaveLoadingMask(bool value) { m_session.leaveLoadingMask = value; }
    bool getAdjustFavorite() const { return m_session.adjustFavorite; }
    void setAdjustFavorite(bool value) { m_session.adjustFavorite = value; }
    bool getStartSearch() const { return m_session.startSearch; }
    void setStartSearch(bool value) { m_session.startSearch = value; }
    // The search flags of the main scene and the search screens: a multi-search is outstanding,
    // and, per kind, a search the user abandoned (the back key while the multi-search is
    // loading), whose answers the search screen drops until the next search clears them.
    bool getIsSearching() const { return m_session.isSearching; }
    void setIsSearching(bool value) { m_session.isSearching = value; }
    bool getLeaveSearchSinger() const { return m_session.leaveSearchSinger; }
    void setLeaveSearchSinger(bool value) { m_session.leaveSearchSinger = value; }
    bool getLeaveSearchAlbum() const { return m_session.leaveSearchAlbum; }
    void setLeaveSearchAlbum(bool value) { m_session.leaveSearchAlbum = value; }
    bool getLeaveSearchSong() const { return m_session.leaveSearchSong; }
    void setLeaveSearchSong(bool value) { m_session.leaveSearchSong = value; }
    bool getMaxPlayerCleanup() const { return m_session.maxPlayerCleanup; }
    void setMaxPlayerCleanup(bool value) { m_session.maxPlayerCleanup = value; }
    bool getSettingCleanup() const { return m_session.settingCleanup; }
    void setSettingCleanup(bool value) { m_session.settingCleanup = value; }
    bool getEnterSetting() const { return m_session.enterSetting; }
    void setEnterSetting(bool value) { m_session.enterSetting = value; }
    bool getResetPlayer() const { return m_session.resetPlayer; }
    void setResetPlayer(bool value) { m_session.resetPlayer = value; }
    bool getIsReady() const { return m_session.isReady; }  // the cover download queue runs
    void setIsReady(bool value) { m_session.isReady = value; }

    // Long-lived nodes of the main scene (weak references; null once the node has gone).
    engine::LayerMultiplex* getMainContent() const { return m_session.mainContent.get(); }
    void setMainContent(engine::WeakRef<engine::LayerMultiplex> node) { m_session.mainContent = node; }
    // Makes the content the now-shown one, then switches the main content to it (when there is
    // one): the layer entering the stage and the function menu read the index already set.
    void showMainContent(ContentLayer content);
    engine::Node* getMinPlayerLoadingMask() const { return m_session.minPlayerLoadingMask.get(); }
    void setMinPlayerLoadingMask(engine::WeakRef<engine::Node> node) {
        m_session.minPlayerLoadingMask = node;
    }
    FunctionMenu* getFunctionMenu() const { return m_session.functionMenu.get(); }
    void setFunctionMenu(engine::WeakRef<FunctionMenu> node) { m_session.functionMenu = node; }
    SearchAlbumShowContent* getSearchResultLayer() const { return m_session.searchResultLayer.get(); }
    void setSearchResultLayer(engine::WeakRef<SearchAlbumShowContent> node) {
        m_session.searchResultLayer = node;
    }
    SearchSingerAlbum* getSearchSingerAlbumLayer() const { return m_session.searchSingerAlbumLayer.get(); }
    void setSearchSingerAlbumLayer(engine::WeakRef<SearchSingerAlbum> node) {
        m_session.searchSingerAlbumLayer = node;
    }
    AddResultMessageLayer* getAddMessageLayer() const { return m_session.addMessageLayer.get(); }
    void setAddMessageLayer(engine::WeakRef<AddResultMessageLayer> node) { m_session.addMessageLayer = node; }
    CustomPopUpBox* getSampleBox() const { return m_session.sampleBox.get(); }
    void setSampleBox(engine::WeakRef<CustomPopUpBox> node) { m_session.sampleBox = node; }
    CustomPopUpBox* getBigSampleBox() const { return m_session.bigSampleBox.get(); }
    void setBigSampleBox(engine::WeakRef<CustomPopUpBox> node) { m_session.bigSampleBox = node; }
    engine::MenuItem* getMinControlButton() const { return m_session.minControlButton.get(); }
    void setMinControlButton(engine::WeakRef<engine::MenuItem> item) { m_session.minControlButton = item; }
    engine::MenuItem* getMaxControlButton() const { return m_session.maxControlButton.get(); }
    void setMaxControlButton(engine::WeakRef<engine::MenuItem> item) { m_session.maxControlButton = item; }

    // Forgets every node of the main scene above but the player (a restart of the sign-in
    // builds a new main scene, which takes the player over).
    void clearMainSceneNodes();

    // The mini player. Clearing it (null) also forgets its event handler.
    PlayerUIInfo* getPlayerUIInfo() const { return m_session.playerUIInfo.get(); }
    void setPlayerUIInfo(engine::WeakRef<PlayerUIInfo> node);
    // The player's PlayerUIInfo::addPlayerEvent, registered by the player when it is built; a
    // player that has gone is not called (handlers hold their targets weakly).
    void setPlayerEventHandler(PlayerEventHandler handler) { m_playerEvent = std::move(handler); }
    // Tells the mini player that a song is loading: its event (false, 3, -1).
    void setMusicLoading();
    // Tells the mini player that a video starts, so the music pauses: its event (false, 5, -1)
    // while the now-playing list holds songs, else (false, 0, -1).
    void setVideoStarting();
    void showMinPlayerLoadingMask(bool visible);  // does nothing while no mask is set
    bool isVisibleMinPlayerLoadingMask() const;   // false while no mask is set

    // Catalogue lists. A ByIndex read outside the list answers an empty record.
    void addDataToHotAlbumData(const AlbumData& data) { m_vecHotAlbum.push_back(data); }
    void clearHotAlbumData() { m_vecHotAlbum.clear(); }
    size_t getSizeofHotAlbumData() const { return m_vecHotAlbum.size(); }
    AlbumData getAlbumDataByIndex(size_t index) const;

    void addDataToSearchSingerAlbumList(const AlbumData& data) { m_vecSearchSingerAlbum.push_back(data); }
    void clearSearchSingerAlbumList() { m_vecSearchSingerAlbum.clear(); }
    size_t getSizeofSearchSingerAlbumList() const { return m_vecSearchSingerAlbum.size(); }
    AlbumData getSearchSingerAlbumListByIndex(size_t index) const;

    void addDataToSearchSingerList(const SingerData& data) { m_vecSearchSinger.push_back(data); }
    void clearSearchSingerList() { m_vecSearchSinger.clear(); }
    size_t getSizeofSearchSingerList() const { return m_vecSearchSinger.size(); }
    SingerData getSearchSingerListByIndex(size_t index) const;

    void addDataToSearchAlbumList(const AlbumData& data) { m_vecSearchAlbum.push_back(data); }
    void clearSearchAlbumList() { m_vecSearchAlbum.clear(); }
    size_t getSizeofSearchAlbumList() const { return m_vecSearchAlbum.size(); }
    AlbumData getSearchAlbumListByIndex(size_t index) const;

    void addDataToSearchSongList(const AlbumSongData& data) { m_vecSearchSong.push_back(data); }
    void clearSearchSongList() { m_vecSearchSong.clear(); }
    size_t getSizeofSearchSongList() const { return m_vecSearchSong.size(); }
    AlbumSongData getSearchSongListByIndex(size_t index) const;

    void addDataToSearchAlbumShowSong(const AlbumSongData& data) { m_vecSearchAlbumShowSong.push_back(data); }
    void clearSearchAlbumShowSong() { m_vecSearchAlbumShowSong.clear(); }
    size_t getSizeofSearchAlbumShowSong() const { return m_vecSearchAlbumShowSong.size(); }
    AlbumSongData getSearchAlbumShowSongByIndex(size_t index) const;

    void addDataToPromoEventList(const PromoEventData& data) { m_vecPromoEvent.push_back(data); }
    void clearPromoEventList() { m_vecPromoEvent.clear(); }
    size_t getSizeofPromoEventList() const { return m_vecPromoEvent.size(); }
    PromoEventData getPromoEventListByIndex(size_t index) const;

    void addDataToRecommendedList(const PromoEventData& data) { m_vecRecommended.push_back(data); }
    void clearRecommendedList() { m_vecRecommended.clear(); }
    size_t getSizeofRecommendedList() const { return m_vecRecommended.size(); }
    PromoEventData getRecommendedListByIndex(size_t index) const;

    void addDataToMultiPlayList(const MultiPlayListData& data) { m_vecMultiPlayList.push_back(data); }
    void clearMultiPlayList() { m_vecMultiPlayList.clear(); }
    size_t getSizeofMultiPlayList() const { return m_vecMultiPlayList.size(); }
    MultiPlayListData getMultiPlayListByIndex(size_t index) const;
    void insertDataToMultiPlayList(size_t index, const MultiPlayListData& data);  // past the end: appends
    void deleteMultiPlayerListByID(size_t index);  // by position; outside the list: nothing

    // Now-playing list, at most kMaxNowPlaying entries, keyed by product code. A played key
    // (marked before the song is added) puts the song at the front, removing its older copy;
    // other songs are appended. A new song on a full list first drops the least recently added
    // entry and that entry's played mark.
    void addDataToNowPlayingList(const NowPlayingListData& entry);
    void clearNowPlayingList();
    size_t getSizeofNowPlayingList() const { return m_dequeNowPlaying.size(); }
    NowPlayingListData getNowPlayingListByIndex(size_t index) const;
    // Index of the first entry with that product code; the list's size when there is none.
    size_t findExistID(const std::string& productCode) const;

    void addDataToMAPPlayingList(const std::string& key, bool flag) { m_mapPlayingList[key] = flag; }
    bool isAlreadyInPlayingList(const std::string& key) const { return m_mapPlayingList.count(key) != 0; }
    void clearMAPPlayingList() { m_mapPlayingList.clear(); }

    // Cover image addresses by album id or album code.
    void addDataToAlbumImage(const std::string& key, const std::string& address) {
        m_mapAlbumImage[key] = address;
    }
    std::string getAlbumImageByKey(const std::string& key) const;  // "" when absent
    bool AlbumImageIsExist(const std::string& key) const { return m_mapAlbumImage.count(key) != 0; }

    // Text of the host's media notification: singer name + "-" + song name of the current
    // song; "" without one. Safe on any thread: it reads a copy the engine's thread keeps current.
    std::string getNotificationInfo() const;

    // Navigation stack of content indexes. A push equal to the top is ignored; a pop removes
    // the top and answers the new top (CONTENT_NEW_ALBUM once the stack is empty).
    void pushStateStack(int index);
    int popStateStack();
    size_t getSizeofStateStack() const { return m_dequeStateStack.size(); }
    int getTopOfStateStack() const;  // CONTENT_NEW_ALBUM when empty
    void clearStateStack() { m_dequeStateStack.clear(); }

    // Cover download queue; it runs while IsReady is set.
    void addTaskToDownloadQueue(const CoverDownloadTask& task) { m_downloadQueue.push_back(task); }
    void addTaskFrontToDownloadQueue(const CoverDownloadTask& task) { m_downloadQueue.push_front(task); }
    CoverDownloadTask downloadQueuePop();  // an empty task when the queue is empty
    void pauseDownloadQueue() { m_session.isReady = false; }
    // Sets IsReady and starts the front cover, taken out of the queue, with an empty extra.
    void resumeDownloadQueue();
    void clearDownloadQueue() { m_downloadQueue.clear(); }
    size_t getDownloadQueueSize() const { return m_downloadQueue.size(); }
    void setDownloadQueue(const DownloadQueue& queue) { m_downloadQueue = queue; }
    void CopyDownloadQueue(DownloadQueue& queue) const { queue = m_downloadQueue; }

    // Playback that picks up where the last run left it. The now-playing list (written at the
    // end of the frame that changed it, so that adding an album is one write), the chosen song,
    // the repeat mode and the position in the song are kept in the settings store as they
    // change. restorePlayback() is the start-up's one call, after Initialize(): it puts the list,
    // the song and the mode back, ignoring a damaged or foreign list with a log line, and
    // answers whether a song is current again; the player then takes the resume point once and
    // shows that song paused at its position.
    struct ResumePoint {
        int positionSeconds = 0;
        int durationSeconds = 0;  // 0 when unknown
    };
    bool restorePlayback();
    bool takeResumePoint(ResumePoint& point);
    int getRepeatMode() const { return m_playback.repeatMode; }
    void setRepeatMode(int mode);
    void setPlaybackPosition(int seconds, int durationSeconds);  // of the current song

private:
    class NowPlayingWriter;

    void loadPersistedSettings();
    void refreshNotificationInfo();
    void scheduleNowPlayingWrite();
    void writeNowPlayingList();

    // Everything Initialize() sets back to its initial value.
    struct SessionState {
        std::string channelServiceId;
        std::string channelUserId;
        std::string deviceId;
        std::string deviceCode;
        std::string deviceImei;
        std::string userAgent;
        std::string identity;
        bool anonymous = true;
        std::string resourcePath;

        ContentLayer nowContent = CONTENT_NEW_ALBUM;
        int mainFunctionIndex = -1;
        int recommendIndex = 0;
        int bannerID = 0;
        int settingType = 0;
        int showSearchLayer = 0;
        int nowPlayingSongID = -1;
        std::string searchKeyword;
        std::string initPlayListName;
        std::string addProductCode;
        std::string addMessage;
        std::string addTitle;
        std::string popUpMessage;
        std::string goToAlbumCode;
        std::string billBoardCode = "newsong";
        unsigned searchSongTotalCount = 0;
        unsigned searchAlbumTotalCount = 0;
        unsigned searchSingerTotalCount = 0;
        unsigned searchSingerAlbumTotalCount = 0;
        bool addSongList = false;
        bool lock = false;
        bool statusChange = false;
        bool leaveLoadingMask = false;
        bool adjustFavorite = false;
        bool startSearch = false;
        bool isSearching = false;
        bool leaveSearchSinger = false;
        bool leaveSearchAlbum = false;
        bool leaveSearchSong = false;
        bool maxPlayerCleanup = false;
        bool settingCleanup = false;
        bool enterSetting = false;
        bool resetPlayer = false;
        bool isReady = true;

        engine::WeakRef<engine::LayerMultiplex> mainContent;
        engine::WeakRef<engine::Node> minPlayerLoadingMask;
        engine::WeakRef<FunctionMenu> functionMenu;
        engine::WeakRef<SearchAlbumShowContent> searchResultLayer;
        engine::WeakRef<SearchSingerAlbum> searchSingerAlbumLayer;
        engine::WeakRef<AddResultMessageLayer> addMessageLayer;
        engine::WeakRef<CustomPopUpBox> sampleBox;
        engine::WeakRef<CustomPopUpBox> bigSampleBox;
        engine::WeakRef<engine::MenuItem> minControlButton;
        engine::WeakRef<engine::MenuItem> maxControlButton;
        engine::WeakRef<PlayerUIInfo> playerUIInfo;
    };
    SessionState m_session;
    PlayerEventHandler m_playerEvent;

    std::vector<AlbumData> m_vecHotAlbum;
    std::vector<AlbumData> m_vecSearchSingerAlbum;
    std::vector<SingerData> m_vecSearchSinger;
    std::vector<AlbumData> m_vecSearchAlbum;
    std::vector<AlbumSongData> m_vecSearchSong;
    std::vector<AlbumSongData> m_vecSearchAlbumShowSong;
    std::vector<PromoEventData> m_vecPromoEvent;
    std::vector<PromoEventData> m_vecRecommended;
    std::vector<MultiPlayListData> m_vecMultiPlayList;

    struct NowPlayingSlot {
        NowPlayingListData entry;
        unsigned long long serial;  // order of addition: the smallest is the least recently added
    };
    std::deque<NowPlayingSlot> m_dequeNowPlaying;
    // Entries per product code, so that an absent code is answered without a scan.
    std::unordered_map<std::string, unsigned> m_mapNowPlayingCount;
    unsigned long long m_ullNextNowPlayingSerial = 0;
    std::map<std::string, bool> m_mapPlayingList;
    std::map<std::string, std::string> m_mapAlbumImage;
    DownloadQueue m_downloadQueue;
    std::deque<int> m_dequeStateStack;

    struct PlaybackState {
        int repeatMode = 0;
        ResumePoint stored;          // as last written
        bool resumePending = false;  // restorePlayback() found a song the player has not taken
    };
    PlaybackState m_playback;
    engine::RefPtr<NowPlayingWriter> m_nowPlayingWriter;  // the scheduler's target for the list write

    mutable std::mutex m_notificationMutex;  // guards m_strNotificationInfo
    std::string m_strNotificationInfo;
};
