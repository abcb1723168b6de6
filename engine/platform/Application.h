#pragma once

namespace engine {

// The application object the host creates and drives: it calls the start-up callback once,
// then the background and foreground callbacks as the application leaves and re-enters the
// foreground. There is at most one at a time.
class Application {
public:
    static Application* getInstance();  // null when none exists

    virtual ~Application();
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

protected:
    Application();
};

}  // namespace engine
