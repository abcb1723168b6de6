#pragma once

namespace desktop {

// Runs the application's background and foreground callbacks when the window is minimised and
// restored. Window systems repeat these notifications (and a script may announce what the
// window system then announces again), so each change runs its callback once.
class AppLifecycle {
public:
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return m_inBackground; }

private:
    bool m_inBackground = false;
};

}  // namespace desktop
