#pragma once

#include "desktop/frontend/AppLifecycle.h"
#include "desktop/frontend/FrontEndEvent.h"

namespace desktop {

// Hears the volume keys; the desktop host's volume control implements it.
class VolumeKeyListener {
public:
    virtual ~VolumeKeyListener() = default;
    virtual void volumeKeyPressed(int steps) = 0;  // +1 louder, -1 softer
};

// Hears the desktop's play/pause key (the space bar, the keyboard's play key); the player remote
// implements it.
class PlayPauseListener {
public:
    virtual ~PlayPauseListener() = default;
    virtual void playPausePressed() = 0;
};

// Takes the back key before the screens do while something of the host covers them (the video
// player closes on it).
class BackKeyInterceptor {
public:
    virtual ~BackKeyInterceptor() = default;
    virtual bool interceptBackKey() = 0;  // true when the key was used
};

// Hands front-end input to the engine: the mouse becomes one touch in design coordinates; the
// back and menu keys go to the keypad handlers (back first closes the video player or an open
// edit box); typed text, erasing and the return key go to the edit box being edited, the
// volume keys to the volume listener, the play/pause key to its listener unless an edit box is
// being edited, the wheel to the topmost visible scroll view under the pointer, minimising and
// restoring to the application's lifecycle callbacks.
class InputRouter {
public:
    explicit InputRouter(AppLifecycle& lifecycle) : m_lifecycle(lifecycle) {}
    void setVolumeKeyListener(VolumeKeyListener* listener) { m_volumeKeys = listener; }
    void setBackKeyInterceptor(BackKeyInterceptor* interceptor) { m_backKeys = interceptor; }
    void setPlayPauseListener(PlayPauseListener* listener) { m_playPause = listener; }

    void handle(const FrontEndEvent& event);
    bool isPressed() const { return m_pressed; }

private:
    static constexpr int kMouseTouchId = 0;

    void typeText(const FrontEndEvent& event);
    static void scrollUnder(const engine::Point& designPoint, float notches);

    AppLifecycle& m_lifecycle;                  // not owned: the desktop host owns both
    VolumeKeyListener* m_volumeKeys = nullptr;  // not owned: the desktop host owns it
    BackKeyInterceptor* m_backKeys = nullptr;   // not owned: the desktop host owns it
    PlayPauseListener* m_playPause = nullptr;   // not owned: the desktop host owns it
    bool m_pressed = false;                     // the mouse's touch has begun and not yet ended
};

}  // namespace desktop
