/*
 * Shows the current song with its controls in a small and a maximised look, and runs the playback
 * state from queued events. Presses, host callbacks and seeks push onto m_events; on each tick
 * syncEndTime takes them out and passes them through applyEvent and applyState to updateUIState,
 * which draws the controls for m_state. UserInfo reaches the media player, while DataManager holds
 * the song list and the chosen index. Controls that exist once per look are updated in pairs. A
 * few flags, such as m_seeking and m_sourceReachedPlaying, carry what one event must know about
 * earlier ones.
 */
#include "screens/player/PlayerUIInfo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Actions.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItemToggle.h"
#include "engine/ui/Sprite.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "host/JNIObject.h"
#include "screens/library/AddToSongListScene.h"
#include "screens/player/FullPlayerLayer.h"
#include "screens/player/PlayerMask.h"
#include "screens/player/VolumeControl.h"
#include "screens/tiles/DownloadPic.h"
#include "session/DataManager.h"
#include "session/UserInfo.h"
#include "texts/Texts.h"

namespace {

constexpr const char* kLayoutFile = "PlayerUIInfo.xml";
constexpr unsigned char kDim = 100;
constexpr unsigned char kBright = 255;
constexpr unsigned kPlayIndex = 0;   // the toggle shows "play"
constexpr unsigned kPauseIndex = 1;  // the toggle shows "pause"
constexpr int kRepeatModeCount = 4;
constexpr int kUnknownDuration = -1;
constexpr int kSeekBackFromEnd = 5;  // dropping the thumb at the end seeks this far before it

// The progress slider and the other nodes the player makes itself.
constexpr const char* kSliderTrack = "bg-line-player2.png";
constexpr const char* kSliderThumb = "player-icon01.png";
constexpr float kSliderScaleX = 0.9375f;
constexpr float kSliderX = 320;
constexpr int kSliderZOrder = 6;
constexpr const char* kLoadingIconFile = "loadingIcon.png";
constexpr int kLoadingIconZOrder = 100;
constexpr float kLoadingTurnSeconds = 1;
constexpr const char* kCdPlaceholder = "cd-pic09.png";
constexpr float kCdArtSize = 102;
constexpr const char* kNoAlbum = "9999999999";
constexpr int kCdArtZOrder = 10;
constexpr int kVolumeZOrder = 10;

// Where the moving parts sit in each look.
struct LookPlaces {
    engine::Point volume;
    float sliderY;
    engine::Point loadingIcon;
    engine::Point nowTime;
    engine::Point totalTime;
};
// The braces follow the field order of LookPlaces: volume, slider height, loading icon, elapsed
// time, total time.
const LookPlaces kSmallPlaces{{121, 45}, 180, {390, 125}, {60, 147}, {580, 147}};
const LookPlaces kMaximisedPlaces{{55, 807}, 733, {405, 900}, {60, 698}, {580, 698}};

// Song labels: text width and font size handed to the host's ellipsis.
constexpr int kSmallLabelWidth = 213;
constexpr int kSmallSongFontSize = 32;
constexpr int kSmallSingerFontSize = 24;
constexpr int kMaximisedLabelWidth = 253;
constexpr int kMaximisedSongFontSize = 30;
constexpr int kMaximisedSingerFontSize = 22;

std::string utf8(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}

// Minutes and seconds, each with at least two digits; minutes are not limited to 59.
std::string clockText(int seconds) {
    // The unknown duration of -1 therefore shows as 00:00. 75 seconds give 01:15, and 3725 give
    // 62:05.
    if (seconds < 0) {
        seconds = 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

engine::Point deviceScale() {
    UserInfo* player = UserInfo::GetSingleton();
    return player ? player->adjustSize() : engine::Point(1, 1);
}

void scaleByDevice(engine::Node* node) {
    if (node) {
        const engine::Point scale = deviceScale();
        node->setScaleX(scale.x);
        node->setScaleY(scale.y);
    }
}

std::string shortened(const std::string& text, int width, int fontSize) {
    UserInfo* player = UserInfo::GetSingleton();
    return player ? player->getStringWithEllipsis(text, width, fontSize, true) : text;
}

}  // namespace

// Calls the player's syncEndTime every kTickSeconds. The target registered with the scheduler is
// this object and not the player node, and onExit does not stop it: events are still applied while
// the player is between scenes, until the destructor calls stop(). That clears the pointer as well
// as the timer, so a tick that still arrived would do nothing.
class PlayerUIInfo::Ticker : public engine::Ref {
public:
    explicit Ticker(PlayerUIInfo* player) : m_player(player) {
        scheduler()->schedule(engine::Handler<float>(this, &Ticker::tick), kTickSeconds,
                              engine::Scheduler::kRepeatForever, 0, false);
    }
    // The player is going: no tick reaches it any more.
    void stop() {
        m_player = nullptr;
        scheduler()->unscheduleAllForTarget(this);
    }

private:
    static engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }
    void tick(float dt) {
        if (m_player) {
            m_player->syncEndTime(dt);
        }
    }

    PlayerUIInfo* m_player;  // not owned: the player owns this ticker and stops it when it goes
};

PlayerUIInfo::PlayerUIInfo() : ScreenLayer(false) {}

PlayerUIInfo* PlayerUIInfo::create() {
    auto* player = new PlayerUIInfo();
    if (!player->init()) {
        delete player;
        return nullptr;
    }
    player->autorelease();
    return player;
}

// Returns the registered player, or makes a new one, which registers itself in init. The new one
// is autoreleased, so a caller who wants to keep it must add it to a parent or retain it.
PlayerUIInfo* PlayerUIInfo::sharedPlayer() {
    DataManager* session = DataManager::GetSingleton();
    if (session && session->getPlayerUIInfo()) {
        return session->getPlayerUIInfo();
    }
    return create();
}

// The ticker holds a plain pointer to the player and has to be stopped here. The session's
// registration is taken back only if it still names this player, as another one may have
// registered since.
PlayerUIInfo::~PlayerUIInfo() {
    if (m_ticker) {
        m_ticker->stop();
    }
    if (DataManager* session = DataManager::GetSingleton()) {
        if (session->getPlayerUIInfo() == this) {
            session->setPlayerUIInfo(nullptr);
        }
    }
}

bool PlayerUIInfo::init() {
    if (!ScreenLayer::init()) {
        return false;
    }
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    // The order matters: lookUpNodes needs the loaded layout, and setType further down places
    // nodes made by buildOwnNodes. resumeFromSession comes last because it replaces the look drawn
    // just before it.
    buildLayout(kLayoutFile);
    lookUpNodes();
    buildOwnNodes();

    DataManager* session = DataManager::GetSingleton();
    if (session) {
        // Registered before anything can start a song, so that no "song is loading" is lost.
        session->setPlayerEventHandler(DataManager::PlayerEventHandler(this, &PlayerUIInfo::addPlayerEvent));
        session->setPlayerUIInfo(this);
    }
    if (UserInfo* player = UserInfo::GetSingleton()) {
        player->setMediaPlayerPreparedDoneCallback(this, &PlayerUIInfo::mediaPlayerPreparedDone,
                                                   &PlayerUIInfo::mediaCurrentTime);
    }
    m_random.seed(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    m_ticker = engine::RefPtr<Ticker>::adopt(new Ticker(this));
    setType(kSmallLook);
    updateUIState(false);
    resumeFromSession();
    return true;
}

// Brings back the repeat mode and, when the session hands over a resume point and a song is
// chosen, shows that song paused at its stored second without opening it. m_resumeAt keeps the
// second: the next press of play opens the source, and applyEvent seeks there once the host
// reports playing. A negative m_resumeAt means that nothing waits to be resumed.
void PlayerUIInfo::resumeFromSession() {
    DataManager* session = DataManager::GetSingleton();
    if (!session) {
        return;
    }
    m_repeatMode = session->getRepeatMode();
    for (engine::MenuItemToggle* toggle : {m_repeat, m_maxRepeat}) {
        if (toggle) {
            toggle->setSelectedIndex(static_cast<unsigned>(m_repeatMode));
        }
    }
    DataManager::ResumePoint point;
    if (!session->takeResumePoint(point) || !hasCurrentSong()) {
        return;
    }
    m_state = kPaused;
    m_resumeAt = point.positionSeconds;
    m_currentTime = point.positionSeconds;
    if (point.durationSeconds > 0) {
        m_duration = point.durationSeconds;
    }
    setUpPlayerUIInfo(0);
    setCurrentTimeLabel(0);
    // The range is set before the value, since the slider starts with 0 to 100 and a stored
    // position of 150 would lie outside it.
    if (m_slider) {
        m_slider->setMaximumValue(static_cast<float>(m_duration));
    }
    setSliderValue(static_cast<float>(m_currentTime));
}

// Finds the layout's nodes by name and scales them for the device. The other methods test these
// pointers before using them, so a null one costs its own part of the display and no more.
void PlayerUIInfo::lookUpNodes() {
    REQUIRE_NODE(m_playerBottomBg, "playerBottomBg");
    REQUIRE_NODE(m_maxPlayerBG, "maxPlayerBG");
    REQUIRE_NODE(m_songName, "SongName");
    REQUIRE_NODE(m_singerName, "singerName");
    REQUIRE_NODE(m_maxSongName, "maxSongName");
    REQUIRE_NODE(m_maxSingerName, "maxSingerName");
    REQUIRE_NODE(m_playerResize, "playerResize");
    REQUIRE_NODE(m_maxPlayerResize, "maxPlayerResize");
    REQUIRE_NODE(m_playPause, "playerPlayPauseButton");
    REQUIRE_NODE(m_maxPlayPause, "maxPlayerStartPauseButton");
    REQUIRE_NODE(m_previous, "playerLeftButton");
    REQUIRE_NODE(m_maxPrevious, "MaxPlayLeftButton");
    REQUIRE_NODE(m_next, "playerRightButton");
    REQUIRE_NODE(m_maxNext, "MaxPlayRightButton");
    REQUIRE_NODE(m_repeat, "playerRepeatButton");
    REQUIRE_NODE(m_maxRepeat, "MaxPlayRepeatButton");
    REQUIRE_NODE(m_maxPlayerAdd, "maxPlayerAdd");
    REQUIRE_NODE(m_totalTime, "totalTime");
    REQUIRE_NODE(m_nowTime, "nowTime");
    REQUIRE_NODE(m_playerCDBG, "playerCDBG");
    REQUIRE_NODE(m_maxPlayCDBG, "maxPlayCDBG");

    for (engine::Node* node : std::initializer_list<engine::Node*>{
             m_songName, m_singerName, m_maxSongName, m_maxSingerName, m_playerResize, m_maxPlayerResize,
             m_playPause, m_maxPlayPause, m_previous, m_maxPrevious, m_next, m_maxNext, m_repeat, m_maxRepeat,
             m_maxPlayerAdd, m_totalTime, m_nowTime, m_playerCDBG, m_maxPlayCDBG}) {
        scaleByDevice(node);
    }
    // Passing colour and opacity down lets the dimming in setPlayPause reach the images inside the
    // toggles.
    for (engine::MenuItemToggle* toggle : {m_playPause, m_maxPlayPause}) {
        if (toggle) {
            toggle->setCascadeColorEnabled(true);
            toggle->setCascadeOpacityEnabled(true);
        }
    }
    if (m_maxRepeat) {
        m_maxRepeat->setOpacity(kDim);
    }
}

void PlayerUIInfo::buildOwnNodes() {
    const engine::Point scale = deviceScale();
    m_slider = engine::ControlSlider::create(kSliderTrack, kSliderTrack, kSliderThumb);
    if (m_slider) {
        m_slider->setAnchorPoint(engine::Point(0.5f, 0.5f));
        m_slider->setScaleX(kSliderScaleX);
        m_slider->setScaleY(scale.y);
        m_slider->setMinimumValue(0);
        // A stand-by range until a duration is known; applyState and resumeFromSession set the
        // real maximum in seconds.
        m_slider->setMaximumValue(100);
        m_slider->setPositionX(kSliderX);
        m_slider->setTouchPriority(kSliderTouchPriority);
        addChild(m_slider, kSliderZOrder);
    }
    m_loadingIcon = engine::Sprite::create(kLoadingIconFile);
    if (m_loadingIcon) {
        addChild(m_loadingIcon, kLoadingIconZOrder);
    }
    m_mask = PlayerMask::create();
    addChild(m_mask);
    m_volume = VolumeControl::create();
    if (m_volume) {
        addChild(m_volume, kVolumeZOrder);
    }
    // The cover of the current song, fetched like every album cover; the placeholder until one is
    // chosen.
    m_cdArt = engine::create<DownloadPic>(&DownloadPic::initWithAlbum, std::string(), std::string(),
                                          engine::Size(kCdArtSize * scale.x, kCdArtSize * scale.y),
                                          std::string(kCdPlaceholder));
    if (m_cdArt) {
        m_cdArt->setAnchorPoint(engine::Point(0.5f, 0.5f));
        addChild(m_cdArt.get(), kCdArtZOrder);
    }
}

// A value other than kMaximisedLook selects the small look. The slider, volume control, loading
// icon, time labels and cover exist once and are moved between the two sets of places, while the
// two backgrounds are shown in turn.
void PlayerUIInfo::setType(int look) {
    m_look = look == kMaximisedLook ? kMaximisedLook : kSmallLook;
    const bool maximised = m_look == kMaximisedLook;
    const LookPlaces& places = maximised ? kMaximisedPlaces : kSmallPlaces;
    if (m_playerBottomBg) {
        m_playerBottomBg->setVisible(!maximised);
    }
    if (m_maxPlayerBG) {
        m_maxPlayerBG->setVisible(maximised);
    }
    placeCdArt(maximised ? m_maxPlayCDBG : m_playerCDBG);
    if (m_volume) {
        m_volume->setPosition(places.volume);
    }
    if (m_slider) {
        m_slider->setPositionY(places.sliderY);
    }
    if (m_loadingIcon) {
        m_loadingIcon->setPosition(places.loadingIcon);
    }
    if (m_nowTime) {
        m_nowTime->setPosition(places.nowTime);
    }
    if (m_totalTime) {
        m_totalTime->setPosition(places.totalTime);
    }
}

void PlayerUIInfo::placeCdArt(engine::Node* background) {
    if (!m_cdArt || !background || !background->getParent()) {
        return;
    }
    // The centre of the CD background, wherever in the layout it sits.
    const engine::Rect box = background->boundingBox();
    const engine::Point centre(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    // boundingBox is given in the space of the background's parent, so the centre goes out to
    // world space and back into the player's own, where the cover is a child.
    m_cdArt->setPosition(convertToNodeSpace(background->getParent()->convertToWorldSpace(centre)));
}

// --- Events --------------------------------------------------------------------------------

void PlayerUIInfo::addPlayerEvent(bool fromHost, int state, int value) {
    // This only queues the event. m_state changes when a later tick takes it out, so a caller
    // cannot count on the new state straight after the call.
    m_events.push(PlayerEvent(fromHost, state, value));
}

void PlayerUIInfo::mediaPlayerPreparedDone(int state, int value) {
    addPlayerEvent(true, state, value);
}

void PlayerUIInfo::syncEndTime(float) {
    // Each tick does three things in order: applies the waiting events, ends a seek that was left
    // without an answer, and at intervals asks for the position.
    if (m_applyingEvents) {
        return;  // an event's work reached the tick again; its events wait for the next one
    }
    m_applyingEvents = true;
    // These are starting values; pop overwrites both before they are read.
    PlayerEvent event(false, kStopped, kUnknownDuration);
    PlayerEventQueue::Cause cause = PlayerEventQueue::Cause::Other;
    while (m_events.pop(event, cause)) {
        applyEvent(event, cause);
    }
    m_applyingEvents = false;

    // Without this limit a seek the host does not answer would leave the controls locked in the
    // preparing look. The && chain raises m_seekTicks only while a seek is on and the state is
    // preparing.
    if (m_seeking && m_state == kPreparing && ++m_seekTicks >= kSeekTimeoutTicks) {
        finishSeek();
    }
    // The increment stands first, so ticks are counted in every state, while the position is asked
    // for on each kPositionPollTicks-th tick and only during play.
    if (++m_tickCount % kPositionPollTicks == 0 && m_state == kPlaying) {
        pollPosition();
    }
}

// Turns one event into the new m_state. The notes about a new source are taken before the return
// for an already preparing player, so that choosing a second song while the first still loads is
// not missed. The host's end of media and a failed reconnection have meanings of their own and
// leave early; the remaining events reach the common part at the bottom.
void PlayerUIInfo::applyEvent(const PlayerEvent& event, PlayerEventQueue::Cause cause) {
    const int state = event.getState();
    if (state == kPreparing && cause != PlayerEventQueue::Cause::Seek) {
        // A new source: the one that played before may still report its end.
        m_previousSourceOwesEnd = m_sourceReachedPlaying || m_previousSourceOwesEnd;
        // Reset after the line above has read it. If A played and then B and C are chosen quickly,
        // the first change records that A's end may still come and the second keeps that record.
        m_sourceReachedPlaying = false;
        // The follower announced for the old song no longer holds; another is picked when the new
        // source plays.
        m_announcedNext = -1;
        if (m_resumeStarting) {
            m_resumeStarting = false;  // the resumed song: its position stays until the seek
        } else {
            m_resumeAt = -1;  // another song was chosen; it starts at its beginning
            if (DataManager* session = DataManager::GetSingleton()) {
                session->setPlaybackPosition(0, 0);
            }
        }
    }
    // startSong sets kPreparing by itself, so a preparing event that arrives after it ends here
    // without a second redraw.
    if (m_state == kPreparing && state == kPreparing) {
        return;  // already preparing
    }
    if (state == kPreparing) {
        m_tickCount = 0;
    }
    if (state == kStopped && event.isFromHost()) {
        applyHostEnd();
        return;
    }
    if (event.isFromHost() && state == kConnectionError && m_reconnecting) {
        // The lost stream could not be reached again: the list goes on as at the song's end.
        m_reconnecting = false;
        m_sourceReachedPlaying = false;
        m_seeking = false;
        m_state = kStopped;
        applyState(true);
        return;
    }
    // Set by the host's report of a lost stream and cleared by the next other event to reach this
    // line. A connection error therefore counts as the song's end, as handled above, when it
    // follows a reconnection, and as an ordinary error otherwise.
    m_reconnecting = event.isFromHost() && state == kReconnecting;
    if (event.isFromHost()) {
        // A playing event raised by a press is just a wish; the host's own report shows that the
        // source runs. From then on an end of media belongs to this source, so no earlier one is
        // waited for.
        if (state == kPlaying) {
            m_sourceReachedPlaying = true;
            m_previousSourceOwesEnd = false;
        } else if (state == kError || state == kConnectionError) {
            m_sourceReachedPlaying = false;
        }
    }
    m_state = state;
    // Events raised by the user interface carry -1 and so keep the known duration. A real one also
    // turns on the time syncing that pollPosition asks about.
    if (event.getValue() > 0) {
        m_duration = event.getValue();
        if (UserInfo* player = UserInfo::GetSingleton()) {
            player->setSyncTime(true);
        }
    }
    applyState(event.isFromHost());
    // A resumed song starts at its beginning and is moved to the stored second here. m_resumeAt is
    // cleared before seekTo, so the playing report that follows the seek does not seek again.
    if (event.isFromHost() && m_state == kPlaying && m_resumeAt >= 0) {
        const int position = m_resumeAt;
        m_resumeAt = -1;
        seekTo(position);
    }
}

// Decides what the host's end of media means. It asks in turn whether a newly chosen song is
// waiting in the queue, whether this source ever played and, if not, whether the end belongs to
// the song before it. An end that gets past these checks moves the list on through applyState.
void PlayerUIInfo::applyHostEnd() {
    if (m_events.hasNewSourceWaiting()) {
        // A song was chosen after this end was reported: that one plays.
        m_sourceReachedPlaying = false;
        return;
    }
    if (!m_sourceReachedPlaying) {
        // A plays, B is chosen, and A's late end arrives while B prepares: the flag absorbs that
        // one end. A second end before B plays is taken as B's own failure.
        if (m_previousSourceOwesEnd) {
            m_previousSourceOwesEnd = false;  // the end of the song before the one preparing
            return;
        }
        // The source ended without ever playing: a failure, not a song to step past, so that a
        // broken song cannot repeat for ever and a broken list cannot cycle.
        m_state = kError;
        applyState(true);
        return;
    }
    m_sourceReachedPlaying = false;
    // An end can come while a seek still waits for its answer; the seek is over then too, and must
    // not hold back the slider of the next song.
    m_seeking = false;
    m_state = kStopped;
    applyState(true);
}

// Brings the display into line with m_state and does the work that follows from it. fromHost
// separates what the host has confirmed from what the user has just asked for, which decides below
// whether the list moves on and whether a seek is over.
void PlayerUIInfo::applyState(bool fromHost) {
    setLoadingIconVisible(false);
    if (songCount() == 0) {
        updateUIState(false);
        return;
    }
    if (m_duration != kUnknownDuration) {
        // While a seek is on, the slider is left where it stands and the label alone shows the
        // target stored by seekTo.
        if (m_seeking) {
            setCurrentTimeLabel(0);
        } else {
            if (m_slider) {
                m_slider->setMaximumValue(static_cast<float>(m_duration));
            }
            // A position left over from a longer song does not fit the new one: 200 kept against a
            // duration of 180 starts again at 0.
            if (m_currentTime >= m_duration) {
                m_currentTime = 0;
            }
            setSliderValue(static_cast<float>(m_currentTime));
        }
    }
    switch (m_state) {
        case kStopped:
            // Only the host's end of media reaches here with the from-host flag: it moves on.
            if (fromHost) {
                // moveOn ends with kReady when no song follows, and startSong sets kPreparing, so
                // the call below draws one of those and not the stopped look.
                moveOn();
            }
            updateUIState(false);
            break;
        case kPlaying:
            // Without a wait before it, playing means going on after a pause: the names are filled
            // in again, but no follower is announced anew.
            if (!m_wasPreparing) {
                setUpPlayerUIInfo(0);
                break;
            }
            if (fromHost) {
                // A playing event that finishSeek or a press has queued skips this, since the host
                // has not confirmed it.
                m_seeking = false;
                announceNextSong();
            }
            setUpPlayerUIInfo(0);
            m_wasPreparing = false;
            updateUIState(false);
            break;
        case kPreparing:
        case kReconnecting:
            // Either way the host reports playing when the song runs, and the display comes back.
            m_wasPreparing = true;
            updateUIState(false);
            break;
        case kPaused:
            if (fromHost) {
                // A stream lost while paused is back, still paused: so is the song's display.
                setUpPlayerUIInfo(0);
                m_wasPreparing = false;
            }
            updateUIState(false);
            break;
        case kError:
        case kReady:
        case kConnectionError:
        case kVideoFinished:
            updateUIState(false);
            break;
        default:
            break;
    }
}

void PlayerUIInfo::moveOn() {
    // The song announced to the host is the one it may already have opened; a shuffle keeps
    // its pick.
    const int announced = m_announcedNext;
    m_announcedNext = -1;
    // The index is checked against the count again, because the list may have become shorter since
    // the announcement.
    const int next = announced >= 0 && announced < songCount() ? announced : nextID(false);
    if (next < 0) {
        m_state = kReady;
    } else {
        startSong(next);
    }
}

void PlayerUIInfo::announceNextSong() {
    DataManager* session = DataManager::GetSingleton();
    UserInfo* player = UserInfo::GetSingleton();
    if (!session || !player) {
        return;
    }
    // The follower is chosen while the current song still plays, so that the host learns its
    // address ahead of time; an empty address stands for none.
    m_announcedNext = nextID(false);
    player->setNextMediaPlayerDataSource(
        m_announcedNext >= 0 ? session->getNowPlayingListByIndex(static_cast<size_t>(m_announcedNext)).href
                             : std::string());
}

void PlayerUIInfo::startSong(int index) {
    DataManager* session = DataManager::GetSingleton();
    UserInfo* player = UserInfo::GetSingleton();
    if (!session || !player || index < 0 || index >= songCount()) {
        return;
    }
    // The state is set here directly and not through the queue, because moveOn runs inside
    // applyState, which draws m_state straight afterwards. The index is stored first, so that the
    // session already names this song when its source is opened.
    session->setNowPlayingSongID(index);
    m_state = kPreparing;
    m_wasPreparing = true;
    player->setMediaPlayerDataSource(session->getNowPlayingListByIndex(static_cast<size_t>(index)).href,
                                     true);
}

// Ends the seek with a queued playing event, so the controls come back by the same path as after
// any other start. It is called on the first position report after the seek, or by syncEndTime
// when none comes in time.
void PlayerUIInfo::finishSeek() {
    m_seeking = false;
    m_seekTicks = 0;
    addPlayerEvent(false, kPlaying, kUnknownDuration);
}

void PlayerUIInfo::pollPosition() {
    UserInfo* player = UserInfo::GetSingleton();
    // The position is asked for while time syncing is on; otherwise the display goes back to 0
    // below.
    if (player && player->getSyncTime()) {
        const int position = syncEndTimeJNI();
        if (position != m_currentTime) {
            mediaCurrentTime(position);
        }
        return;
    }
    m_currentTime = 0;
    setSliderValue(0);
    if (m_nowTime) {
        m_nowTime->setString(clockText(0));
    }
}

void PlayerUIInfo::mediaCurrentTime(int seconds) {
    // If the state is not preparing yet, the seek's own event is still in the queue and this
    // report may tell the old position, so it is dropped without ending the seek.
    if (m_seeking) {
        // The first report after a seek says the host is playing again.
        if (m_state == kPreparing) {
            finishSeek();
        }
        return;
    }
    m_currentTime = seconds < 0 ? 0 : seconds;
    if (DataManager* session = DataManager::GetSingleton()) {
        session->setPlaybackPosition(m_currentTime, m_duration);
    }
    // m_sliderIdle is false while a finger holds the slider; the thumb then stays under the
    // finger, and the elapsed time goes on in its label.
    if (m_currentTime <= m_duration && m_sliderIdle) {
        setSliderValue(static_cast<float>(m_currentTime));
    }
    if (m_duration > 0) {
        setCurrentTimeLabel(0);
    }
}

// --- Song and the controls -----------------------------------------------------------------

int PlayerUIInfo::songCount() const {
    DataManager* session = DataManager::GetSingleton();
    return session ? static_cast<int>(session->getSizeofNowPlayingList()) : 0;
}

int PlayerUIInfo::currentIndex() const {
    DataManager* session = DataManager::GetSingleton();
    const int index = session ? session->getNowPlayingSongID() : -1;
    // The stored index is checked on each call, so index 4 in a list of three comes out as -1,
    // which callers treat as having no song.
    return index >= 0 && index < songCount() ? index : -1;
}

bool PlayerUIInfo::hasCurrentSong() const {
    return currentIndex() >= 0;
}

// Gives the index of the song after the current one, or before it, by the repeat mode, and -1 for
// none. Nothing is stored: in shuffle each call draws afresh, and a caller that needs the same
// song later must keep the result, as announceNextSong does.
int PlayerUIInfo::nextID(bool previous) {
    const int count = songCount();
    const int index = currentIndex();
    if (index < 0) {
        return -1;
    }
    switch (m_repeatMode) {
        case kRepeatAll:
            // Adding count keeps the step back from going negative: with 5 songs, back from 0 is
            // (0 + 5 - 1) % 5 = 4, and forward from 4 is 0.
            return previous ? (index + count - 1) % count : (index + 1) % count;
        case kRepeatOne:
            return index;
        case kShuffle: {
            // With a single song the range below would run from 0 to -1, which the distribution
            // does not allow.
            if (count < 2) {
                return index;
            }
            // Any other song, each as likely.
            std::uniform_int_distribution<int> others(0, count - 2);
            // One value fewer than there are songs is drawn, and picks at or above the current
            // index move up by one. With 5 songs and index 2 the draws 0, 1, 2, 3 become 0, 1, 3,
            // 4.
            const int pick = others(m_random);
            return pick >= index ? pick + 1 : pick;
        }
        case kPlayThrough: {
            const int next = previous ? index - 1 : index + 1;
            return next >= 0 && next < count ? next : -1;
        }
        default:
            return -1;
    }
}

// Fills both looks with the current song's cover, names and length, then draws the controls. The
// error and reconnecting looks write their message over the names, so a state that returns to the
// song has to come through here to bring them back.
void PlayerUIInfo::setUpPlayerUIInfo(float) {
    const int index = currentIndex();
    DataManager* session = DataManager::GetSingleton();
    if (index < 0 || !session) {
        return;
    }
    const NowPlayingListData song = session->getNowPlayingListByIndex(static_cast<size_t>(index));
    if (m_cdArt) {
        m_cdArt->resetImage(song.albumId, song.albumCode);
        DownloadPic::pumpDownloadQueue();
    }
    if (m_songName) {
        m_songName->setString(shortened(song.songName, kSmallLabelWidth, kSmallSongFontSize));
    }
    if (m_singerName) {
        m_singerName->setString(shortened(song.singerName, kSmallLabelWidth, kSmallSingerFontSize));
    }
    if (m_maxSongName) {
        char position[16];
        // The list position is counted from 1 for display, so index 0 gives "01-". Sixteen bytes
        // hold any 32-bit int with the dash and the closing null.
        std::snprintf(position, sizeof position, "%02d-", index + 1);
        m_maxSongName->setString(
            shortened(position + song.songName, kMaximisedLabelWidth, kMaximisedSongFontSize));
    }
    if (m_maxSingerName) {
        m_maxSingerName->setString(
            shortened(song.singerName, kMaximisedLabelWidth, kMaximisedSingerFontSize));
    }
    // A duration of 0 puts dashes in both time labels, while the unknown -1 goes through clockText
    // and shows 00:00.
    if (m_duration != 0) {
        if (m_totalTime) {
            m_totalTime->setString(clockText(m_duration));
        }
    } else {
        setTimeLabels("--:--");
    }
    updateUIState(false);
}

void PlayerUIInfo::setCurrentTimeLabel(float) {
    if (m_nowTime) {
        m_nowTime->setString(clockText(m_currentTime));
    }
}

// Draws the controls of both looks for m_state. readyLook draws the ready look without changing
// m_state, which onEnter uses for a stopped player that has a song. Except for the finished video,
// which is turned into another state first, the method only reads the state, so it can be called
// again to put the controls right, as onPlayPause does.
void PlayerUIInfo::updateUIState(bool readyLook) {
    if (m_state == kVideoFinished) {
        // The video player has closed: back to the list, or to nothing without one.
        if (UserInfo* player = UserInfo::GetSingleton()) {
            player->setVideoPlaying(false);
        }
        if (DataManager* session = DataManager::GetSingleton()) {
            session->showMinPlayerLoadingMask(false);
        }
        m_state = songCount() > 0 ? kReady : kStopped;
    }
    if (songCount() == 0) {
        drawStoppedLook();
        return;
    }
    const int look = readyLook ? kReady : m_state;
    switch (look) {
        case kStopped:
            drawStoppedLook();
            break;
        case kPlaying:
            setLabelsOpacity(kBright);
            setPlayPause(kPauseIndex, true, kBright);
            drawStepButtons();
            setRepeatButtons(true, kBright);
            // Seeking needs a playing song of known length. seekToSecond goes by this enabled flag
            // as well, so the rule is kept in one place.
            setSliderEnabled(m_duration >= 1);
            break;
        case kPaused:
            setLabelsOpacity(kBright);
            setPlayPause(kPlayIndex, true, kBright);
            drawStepButtons();
            setRepeatButtons(true, kBright);
            setSliderEnabled(false);
            break;
        case kPreparing:
            setLabelsOpacity(kDim);
            setPlayPause(kPlayIndex, false, kDim);
            disableStepButtons();
            setRepeatButtons(false, kDim);
            setSliderEnabled(false);
            setLoadingIconVisible(true);
            // This case and the reconnecting one return, because the line after the switch hides
            // the loading icon again.
            return;
        case kReconnecting:
            // The song may still go on: the user can step to another one meanwhile.
            setLabelsOpacity(kDim);
            setAllSongLabels(utf8(Texts::kReconnecting));
            setPlayPause(kPlayIndex, false, kDim);
            drawStepButtons();
            setRepeatButtons(true, kBright);
            setSliderEnabled(false);
            setLoadingIconVisible(true);
            return;
        case kError:
        case kConnectionError:
            setLabelsOpacity(kDim);
            setAllSongLabels(utf8(look == kError ? Texts::kError : Texts::kCheckConnection));
            // Play stays open after an error, so that a press can open the source again through
            // onPlayPause.
            setPlayPause(kPlayIndex, true, kBright);
            drawStepButtons();
            setRepeatButtons(true, kBright);
            setSliderEnabled(false);
            break;
        case kReady:
            setLabelsOpacity(kBright);
            setTimeLabels(clockText(0));
            setPlayPause(kPlayIndex, true, kBright);
            drawStepButtons();
            setRepeatButtons(true, kBright);
            setSliderValue(0);
            setSliderEnabled(false);
            break;
        default:
            return;
    }
    setLoadingIconVisible(false);
}

void PlayerUIInfo::drawStoppedLook() {
    setLabelsOpacity(kDim);
    setPlayPause(kPlayIndex, false, kDim);
    disableStepButtons();
    setRepeatButtons(false, kDim);
    setSliderValue(0);
    setSliderEnabled(false);
    setLoadingIconVisible(false);
}

// Unlike drawStoppedLook, this also replaces the last song's names, cover and times with neutral
// ones, so nothing of it stays on show.
void PlayerUIInfo::drawResetLook() {
    setLabelsOpacity(kDim);
    setArtOpacity(kDim);
    if (m_cdArt) {
        // A key no picture has: the placeholder stays.
        m_cdArt->resetImage(kNoAlbum, kNoAlbum);
    }
    for (engine::Label* label : {m_songName, m_maxSongName}) {
        if (label) {
            label->setString(utf8(Texts::kSongName));
        }
    }
    for (engine::Label* label : {m_singerName, m_maxSingerName}) {
        if (label) {
            label->setString(utf8(Texts::kSingerName));
        }
    }
    setTimeLabels(clockText(0));
    setPlayPause(kPlayIndex, false, kDim);
    disableStepButtons();
    setRepeatButtons(false, kBright);
    setSliderValue(0);
    setSliderEnabled(false);
    setLoadingIconVisible(false);
}

void PlayerUIInfo::drawStepButtons() {
    const int index = currentIndex();
    const bool playThrough = m_repeatMode == kPlayThrough;
    // These two rules must agree with nextID: in play-through mode index 0 has nothing before it
    // and index 4 of 5 nothing after it, while the other modes wrap round or pick freely. Having
    // no song, index -1, closes "previous" in play-through mode too.
    const bool previousOpen = !(playThrough && index < 1);
    const bool nextOpen = !(playThrough && index == songCount() - 1);
    for (engine::MenuItem* button : {m_previous, m_maxPrevious}) {
        setStepButton(button, previousOpen);
    }
    for (engine::MenuItem* button : {m_next, m_maxNext}) {
        setStepButton(button, nextOpen);
    }
}

void PlayerUIInfo::setStepButton(engine::MenuItem* button, bool enabled) {
    if (button) {
        button->setEnabled(enabled);
        button->setOpacity(enabled ? kBright : kDim);
    }
}

void PlayerUIInfo::disableStepButtons() {
    for (engine::MenuItem* button : {m_previous, m_maxPrevious, m_next, m_maxNext}) {
        setStepButton(button, false);
    }
}

void PlayerUIInfo::setLoadingIconVisible(bool visible) {
    if (m_loadingIcon) {
        m_loadingIcon->setVisible(visible);
    }
}

void PlayerUIInfo::setAllSongLabels(const std::string& text) {
    for (engine::Label* label : {m_songName, m_singerName, m_maxSongName, m_maxSingerName}) {
        if (label) {
            label->setString(text);
        }
    }
}

void PlayerUIInfo::setLabelsOpacity(unsigned char opacity) {
    for (engine::Label* label : {m_songName, m_singerName, m_maxSongName, m_maxSingerName}) {
        if (label) {
            label->setOpacity(opacity);
        }
    }
    setArtOpacity(opacity);
}

void PlayerUIInfo::setArtOpacity(unsigned char opacity) {
    // The cast gives the braces a single element type, which the loop needs to deduce its list.
    for (engine::Node* node : {static_cast<engine::Node*>(m_cdArt.get()), m_playerCDBG, m_maxPlayCDBG}) {
        if (node) {
            node->setOpacity(opacity);
        }
    }
}

void PlayerUIInfo::setPlayPause(unsigned index, bool enabled, unsigned char opacity) {
    for (engine::MenuItemToggle* toggle : {m_playPause, m_maxPlayPause}) {
        if (toggle) {
            toggle->setSelectedIndex(index);
            toggle->setEnabled(enabled);
            toggle->setOpacity(opacity);
        }
    }
}

void PlayerUIInfo::setRepeatButtons(bool enabled, unsigned char opacity) {
    for (engine::MenuItemToggle* toggle : {m_repeat, m_maxRepeat}) {
        if (toggle) {
            toggle->setEnabled(enabled);
            toggle->setOpacity(opacity);
        }
    }
}

void PlayerUIInfo::setSliderEnabled(bool enabled) {
    if (m_slider) {
        m_slider->setEnabled(enabled);
    }
}

void PlayerUIInfo::setSliderValue(float value) {
    if (m_slider) {
        m_slider->setValue(value);
    }
}

void PlayerUIInfo::setTimeLabels(const std::string& text) {
    for (engine::Label* label : {m_totalTime, m_nowTime}) {
        if (label) {
            label->setString(text);
        }
    }
}

// --- Stage and input -----------------------------------------------------------------------

void PlayerUIInfo::onEnter() {
    ScreenLayer::onEnter();
    if (m_loadingIcon) {
        // onExit stops the icon's actions, so the turning has to be started again at each entry.
        m_loadingIcon->runAction(
            engine::RepeatForever::create(engine::RotateBy::create(kLoadingTurnSeconds, 360)));
    }
    // OnClick disables the resize button that was pressed, so that a second tap cannot push or pop
    // a scene twice; arriving on the new stage opens both again.
    for (engine::MenuItem* button : {m_playerResize, m_maxPlayerResize}) {
        if (button) {
            button->setEnabled(true);
        }
    }
    DataManager* session = DataManager::GetSingleton();
    // After a login, a stopped player with a song is drawn ready while m_state stays stopped, a
    // state from which onPlayPause can start. Without a login a stop is queued, which also throws
    // away the events waiting before it.
    if (session && session->m_bIsLogin) {
        if (m_state == kStopped && hasCurrentSong()) {
            updateUIState(true);
        }
    } else if (!(m_state == kPaused && m_resumeAt >= 0)) {
        // A song restored from the last run is not playing: it stays shown paused where it was.
        addPlayerEvent(false, kStopped, kUnknownDuration);
    }
    // Comes after the drawing above so that the reset look covers it, and clears the flag so that
    // this happens once per request.
    if (session && session->getResetPlayer()) {
        drawResetLook();
        session->setResetPlayer(false);
    }
}

void PlayerUIInfo::onExit() {
    if (m_loadingIcon) {
        m_loadingIcon->stopAllActions();
    }
    stopAllActions();
    ScreenLayer::onExit();
    engine::TextureCache::getInstance()->removeUnusedTextures();
}

void PlayerUIInfo::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                               false);
}

bool PlayerUIInfo::onTouchBegan(engine::Touch* touch) {
    // Noting that the touch began on the slider keeps mediaCurrentTime from moving the thumb under
    // the finger. The touch is claimed in either case, so that its end is reported to
    // onTouchEnded.
    if (m_slider && m_slider->isTouchInside(touch)) {
        m_sliderIdle = false;
    }
    return true;
}

void PlayerUIInfo::onTouchEnded(engine::Touch*) {
    // The seek is made once, when the finger lifts, and not while the thumb is being dragged.
    if (!m_sliderIdle && m_slider && m_slider->isEnabled()) {
        int target = static_cast<int>(m_slider->getValue());
        const int maximum = static_cast<int>(m_slider->getMaximumValue());
        if (target >= 0 && target <= maximum) {
            // Landing on the very end would leave nothing to play: with a maximum of 200 the
            // target becomes 195, and with a maximum of 3 it becomes -2 and then 0.
            if (target == maximum) {
                target -= kSeekBackFromEnd;
            }
            if (target < 0) {
                target = 0;  // a song shorter than the step back starts again
            }
            seekTo(target);
        }
    }
    m_sliderIdle = true;
}

// m_seeking is set at once, though the state turns to preparing only when the queued event is
// applied; position reports in between are ignored. The Seek cause matters: as a new source, the
// event would drop the announced follower and set the stored playback position to 0. m_seekTicks
// starts from 0 to give each seek its full time limit.
void PlayerUIInfo::seekTo(int seconds) {
    if (UserInfo* player = UserInfo::GetSingleton()) {
        player->setSeekTime(seconds);
    }
    m_seeking = true;
    m_seekTicks = 0;
    m_events.push(PlayerEvent(false, kPreparing, kUnknownDuration), PlayerEventQueue::Cause::Seek);
    m_currentTime = seconds;
}

// --- The desktop's media controls ----------------------------------------------------------

void PlayerUIInfo::pressPlayPause() {
    if (m_playPause) {
        m_playPause->activate();  // switches the toggle and calls OnClick, as a tap does
    }
}

void PlayerUIInfo::play() {
    // The toggle shows what a press would do, so a "play" command that arrives while the song
    // plays finds the other index and does nothing.
    if (m_playPause && m_playPause->getSelectedIndex() == kPlayIndex) {
        pressPlayPause();
    }
}

void PlayerUIInfo::pause() {
    if (m_playPause && m_playPause->getSelectedIndex() == kPauseIndex) {
        pressPlayPause();
    }
}

void PlayerUIInfo::pressStep(bool previous) {
    if (engine::MenuItem* button = previous ? m_previous : m_next) {
        button->activate();
    }
}

bool PlayerUIInfo::seekToSecond(int seconds) {
    // The slider is enabled only during play with a known length, so in other states the request
    // is refused with false.
    if (!m_slider || !m_slider->isEnabled()) {
        return false;
    }
    // The inner max lifts an unknown duration of -1 to 0, because std::clamp requires that the
    // upper bound is not below the lower one.
    seekTo(std::clamp(seconds, 0, std::max(m_duration, 0)));
    return true;
}

void PlayerUIInfo::onTouchCancelled(engine::Touch*) {
    m_sliderIdle = true;
}

// Buttons of both looks lead to the same handlers. The second test on the resize and add buttons
// keeps a null sender from matching a node that is itself null.
void PlayerUIInfo::OnClick(engine::Ref* sender) {
    if (sender == m_playerResize && m_playerResize) {
        // The full player screen re-parents this node into itself when it opens.
        m_playerResize->setEnabled(false);
        engine::Director::getInstance()->pushScene(FullPlayerLayer::scene());
    } else if (sender == m_maxPlayerResize && m_maxPlayerResize) {
        m_maxPlayerResize->setEnabled(false);
        engine::Director::getInstance()->popScene();
    } else if (sender == m_playPause || sender == m_maxPlayPause) {
        onPlayPause(static_cast<engine::MenuItemToggle*>(sender));
    } else if (sender == m_previous || sender == m_maxPrevious) {
        onStep(true);
    } else if (sender == m_next || sender == m_maxNext) {
        onStep(false);
    } else if (sender == m_repeat || sender == m_maxRepeat) {
        onRepeat();
    } else if (sender == m_maxPlayerAdd && m_maxPlayerAdd) {
        onAddToPlaylist();
    }
}

void PlayerUIInfo::onPlayPause(engine::MenuItemToggle* toggle) {
    UserInfo* player = UserInfo::GetSingleton();
    DataManager* session = DataManager::GetSingleton();
    if (!player || !session || songCount() == 0) {
        // The tap has already switched the toggle, so the controls are drawn again from the
        // unchanged state.
        updateUIState(false);  // puts the toggle back
        return;
    }
    // The toggle has switched before this runs, so its index is the new one: showing "play" now
    // means that the user pressed pause.
    if (toggle->getSelectedIndex() == kPlayIndex) {
        addPlayerEvent(false, kPaused, kUnknownDuration);
        player->pauseMediaPlayer();
        return;
    }
    switch (m_state) {
        case kPaused:
            // With no resume position waiting, the host still holds the paused song and just has
            // to go on.
            if (m_resumeAt < 0) {
                addPlayerEvent(false, kPlaying, kUnknownDuration);
                player->startMediaPlayer();
                break;
            }
            // The song the last run left paused: the host has no source yet.
            [[fallthrough]];
        case kStopped:  // only reachable in the ready look
        case kError:
        case kReady:
        case kConnectionError: {
            const int index = currentIndex();
            if (index < 0) {
                updateUIState(false);
                break;
            }
            // Has to be set before the source is opened. applyEvent reads it when the new source's
            // event arrives, to tell the resumed song from a newly chosen one, and would otherwise
            // clear m_resumeAt.
            m_resumeStarting = m_resumeAt >= 0;
            addPlayerEvent(false, kPlaying, kUnknownDuration);
            player->setMediaPlayerDataSource(
                session->getNowPlayingListByIndex(static_cast<size_t>(index)).href, true);
            break;
        }
        default:
            break;
    }
}

void PlayerUIInfo::onStep(bool previous) {
    DataManager* session = DataManager::GetSingleton();
    UserInfo* player = UserInfo::GetSingleton();
    // Drawn once and kept, since in shuffle another call could give another song. Shuffle keeps no
    // history, so "previous" is a random pick as well.
    const int index = nextID(previous);
    if (!session || !player || index < 0) {
        return;
    }
    // Queued before the source is opened, so that an end of the old song already waiting ahead of
    // it is recognised by applyHostEnd and does not move the list on a second time.
    addPlayerEvent(false, kPreparing, kUnknownDuration);
    session->setNowPlayingSongID(index);
    player->setMediaPlayerDataSource(session->getNowPlayingListByIndex(static_cast<size_t>(index)).href,
                                     true);
}

void PlayerUIInfo::onRepeat() {
    // Runs through 0, 1, 2, 3 and back to 0. The mode doubles as the index of the repeat toggles,
    // so the numbering of the modes and the order of the toggle's items must match.
    m_repeatMode = (m_repeatMode + 1) % kRepeatModeCount;
    if (DataManager* session = DataManager::GetSingleton()) {
        session->setRepeatMode(m_repeatMode);
    }
    // A tap switches the toggle that was pressed; setting both keeps the other look in step.
    for (engine::MenuItemToggle* toggle : {m_repeat, m_maxRepeat}) {
        if (toggle) {
            toggle->setSelectedIndex(static_cast<unsigned>(m_repeatMode));
        }
    }
    // Play-through closes the step buttons at the ends of the list, so a change of mode can open
    // or close them.
    if (songCount() > 0) {
        drawStepButtons();
    }
    // The follower announced earlier was picked by the old mode. If the source does not play yet,
    // nothing needs replacing: applyState announces one when it does.
    if (m_sourceReachedPlaying) {
        announceNextSong();  // the song that follows by the new mode
    }
}

void PlayerUIInfo::onAddToPlaylist() {
    DataManager* session = DataManager::GetSingleton();
    if (!session) {
        return;
    }
    // An anonymous user gets the session's prompt, and the song is not handed on.
    if (session->getAnonymous()) {
        if (CustomPopUpBox* prompt = session->getBigSampleBox()) {
            prompt->setVisible(true);
        }
        return;
    }
    const int index = currentIndex();
    if (index < 0) {
        return;
    }
    const NowPlayingListData song = session->getNowPlayingListByIndex(static_cast<size_t>(index));
    session->setMaxPlayerCleanup(false);
    // A song without an album name passes its own name in the album's place.
    AddToSongListScene::openFor({song.albumName.empty() ? song.songName : song.albumName, song.productCode,
                                 song.songName, utf8(Texts::kAddSongTitle)},
                                session->getBigSampleBox());
}
