#pragma once

#include <random>
#include <string>

#include "engine/base/RefPtr.h"
#include "screens/common/ScreenLayer.h"
#include "screens/player/PlayerEventQueue.h"

namespace engine {
class ControlSlider;
class Label;
class MenuItem;
class MenuItemToggle;
class Sprite;
}  // namespace engine
class DownloadPic;
class PlayerMask;
class VolumeControl;

// The one player of the application: the mini bar at the bottom of the main scene (small look)
// and the player at the top of the full player screen (maximised look). It shows the current
// song of the now-playing list with its times and a progress slider, carries play/pause,
// previous, next, repeat and add-to-playlist, and owns the player state: the host's reports
// and the buttons become events, applied on the engine's thread every 0.1 s, and this node
// decides what plays next. It keeps its state while it moves between the two screens.
class PlayerUIInfo : public ScreenLayer {
public:
    enum State {
        kStopped = 0,
        kPlaying = 1,
        kPaused = 2,
        kPreparing = 3,
        kError = 4,
        kReady = 5,
        kConnectionError = 6,
        kVideoFinished = 7,
        kReconnecting = 8,  // the host lost the stream while playing and is reaching it again
    };
    enum RepeatMode { kRepeatAll = 0, kRepeatOne = 1, kShuffle = 2, kPlayThrough = 3 };
    enum Look { kSmallLook = 0, kMaximisedLook = 1 };

    static constexpr int kTouchPriority = -130;
    static constexpr int kSliderTouchPriority = -129;
    static constexpr float kTickSeconds = 0.1f;
    static constexpr int kPositionPollTicks = 10;  // ask the host for the position once a second
    static constexpr int kSeekTimeoutTicks = 20;   // a seek nobody confirms ends after 2 s

    // Builds a new player; the session store knows it from then on (see sharedPlayer()).
    static PlayerUIInfo* create();
    // The player of the run: the one the session store holds, or a new one. A rebuilt main
    // scene takes it from here, so that there is one player for the whole run.
    static PlayerUIInfo* sharedPlayer();
    ~PlayerUIInfo() override;
    const char* typeName() const override { return "PlayerUIInfo"; }

    void setType(int look);
    int getType() const { return m_look; }

    // Queues a state change; any thread. `value` is the duration in seconds from the host, -1
    // from the user interface.
    void addPlayerEvent(bool fromHost, int state, int value);
    // The host's reports: a state with the duration, and the position in seconds.
    void mediaPlayerPreparedDone(int state, int value);
    void mediaCurrentTime(int seconds);

    // Draws the controls for the state; with `readyLook` the ready look whatever the state.
    void updateUIState(bool readyLook);
    // Shows the current song: cover, names and duration.
    void setUpPlayerUIInfo(float);
    void setCurrentTimeLabel(float);
    // The 0.1 s tick: applies every waiting event, then polls the position once a second.
    void syncEndTime(float);
    // The index the repeat mode plays after (or before) the current song; -1 for none.
    int nextID(bool previous);

    // The desktop's media controls (media keys, the shell's player widget, the space bar): each
    // does what pressing the bar's own button does, and nothing while that button is disabled.
    void pressPlayPause();
    void play();   // only while the bar offers "play"
    void pause();  // only while it offers "pause"
    void pressStep(bool previous);
    // As dropping the slider's thumb at that second (clamped to the song); false while the
    // slider is disabled.
    bool seekToSecond(int seconds);

    int getState() const { return m_state; }
    bool isPreparing() const { return m_state == kPreparing; }
    int getRepeatMode() const { return m_repeatMode; }
    int getDuration() const { return m_duration; }
    int getCurrentTime() const { return m_currentTime; }
    bool isSeeking() const { return m_seeking; }
    engine::ControlSlider* progressSlider() const { return m_slider; }
    VolumeControl* volumeControl() const { return m_volume; }
    engine::Sprite* loadingIcon() const { return m_loadingIcon; }
    DownloadPic* cdArt() const { return m_cdArt.get(); }

    void OnClick(engine::Ref* sender) override;
    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

private:
    // Calls the player's tick every 0.1 s from creation on, on the stage or off it, so that
    // the host's reports are applied while another scene runs or the application is away.
    class Ticker;

    PlayerUIInfo();
    bool init() override;
    void lookUpNodes();
    void buildOwnNodes();

    void applyEvent(const PlayerEvent& event, PlayerEventQueue::Cause cause);
    void applyState(bool fromHost);
    void applyHostEnd();
    void moveOn();  // the song is over: the next one by the repeat mode, or the ready look
    void startSong(int index);
    // Tells the host which song follows the current one, so that it can open it ahead.
    void announceNextSong();
    void resumeFromSession();
    void seekTo(int seconds);
    void finishSeek();
    void pollPosition();

    bool hasCurrentSong() const;
    int currentIndex() const;  // -1 when the stored index is outside the list
    int songCount() const;

    void drawStoppedLook();
    void drawResetLook();
    void drawStepButtons();  // previous and next by the play-through rule
    void setAllSongLabels(const std::string& text);
    void setLabelsOpacity(unsigned char opacity);
    void setArtOpacity(unsigned char opacity);
    void setPlayPause(unsigned index, bool enabled, unsigned char opacity);
    void setStepButton(engine::MenuItem* button, bool enabled);
    void disableStepButtons();  // previous and next, in both players
    void setLoadingIconVisible(bool visible);
    void setRepeatButtons(bool enabled, unsigned char opacity);
    void setSliderEnabled(bool enabled);
    void setSliderValue(float value);
    void setTimeLabels(const std::string& text);
    void placeCdArt(engine::Node* background);

    void onPlayPause(engine::MenuItemToggle* toggle);
    void onStep(bool previous);
    void onRepeat();
    void onAddToPlaylist();

    // State.
    int m_state = kStopped;
    int m_duration = 1;  // seconds; -1 unknown
    int m_currentTime = 0;
    bool m_sliderIdle = true;
    bool m_wasPreparing = false;
    int m_repeatMode = kRepeatAll;
    bool m_seeking = false;
    int m_tickCount = 0;
    int m_seekTicks = 0;
    // The current source has been reported playing by the host; an end of media is its end.
    bool m_sourceReachedPlaying = false;
    // The source before the one preparing was reported playing, and its end has not come.
    bool m_previousSourceOwesEnd = false;
    bool m_applyingEvents = false;
    // The host reported a lost stream and has not reported it playing again.
    bool m_reconnecting = false;
    // The song announced to the host as the next one; -1 when none was.
    int m_announcedNext = -1;
    // The position the last run reached in the current song, shown paused at start: the first
    // play starts the song and seeks there once the host plays it. -1 when there is none.
    int m_resumeAt = -1;
    bool m_resumeStarting = false;  // the next new source is the resumed song's
    int m_look = kSmallLook;
    PlayerEventQueue m_events;
    engine::RefPtr<Ticker> m_ticker;
    std::minstd_rand m_random;

    // Nodes, owned by the tree; a node whose layout element or picture is missing stays null.
    engine::Node* m_playerBottomBg = nullptr;
    engine::Node* m_maxPlayerBG = nullptr;
    engine::Label* m_songName = nullptr;
    engine::Label* m_singerName = nullptr;
    engine::Label* m_maxSongName = nullptr;
    engine::Label* m_maxSingerName = nullptr;
    engine::MenuItem* m_playerResize = nullptr;
    engine::MenuItem* m_maxPlayerResize = nullptr;
    engine::MenuItemToggle* m_playPause = nullptr;
    engine::MenuItemToggle* m_maxPlayPause = nullptr;
    engine::MenuItem* m_previous = nullptr;
    engine::MenuItem* m_maxPrevious = nullptr;
    engine::MenuItem* m_next = nullptr;
    engine::MenuItem* m_maxNext = nullptr;
    engine::MenuItemToggle* m_repeat = nullptr;
    engine::MenuItemToggle* m_maxRepeat = nullptr;
    engine::MenuItem* m_maxPlayerAdd = nullptr;
    engine::Label* m_totalTime = nullptr;
    engine::Label* m_nowTime = nullptr;
    engine::Node* m_playerCDBG = nullptr;
    engine::Node* m_maxPlayCDBG = nullptr;
    engine::ControlSlider* m_slider = nullptr;
    engine::Sprite* m_loadingIcon = nullptr;
    engine::RefPtr<DownloadPic> m_cdArt;  // also a child
    PlayerMask* m_mask = nullptr;
    VolumeControl* m_volume = nullptr;
};
