/*
 * Remembers whether the application is in the background and runs a callback only when that
 * changes.
 */
#include "desktop/frontend/AppLifecycle.h"

#include "engine/platform/Application.h"

namespace desktop {

void AppLifecycle::enterBackground() {
    if (m_inBackground) {
        return;
    }
    // Set before the callback, so a repeated notification arriving during it returns at once.
    m_inBackground = true;
    if (engine::Application* application = engine::Application::getInstance()) {
        application->applicationDidEnterBackground();
    }
}

void AppLifecycle::enterForeground() {
    if (!m_inBackground) {
        return;
    }
    m_inBackground = false;
    if (engine::Application* application = engine::Application::getInstance()) {
        application->applicationWillEnterForeground();
    }
}

}  // namespace desktop
