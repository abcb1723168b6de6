#pragma once

#include "FTinyXML.h"
#include "engine/platform/Application.h"

// Base of the application object: reads the application option file and applies its frame
// interval and design resolution. The derived application supplies the three callbacks.
class FBaseApp : public engine::Application {
public:
    ~FBaseApp() override;  // writes the response cache's unwritten index changes

    bool applicationDidFinishLaunching() override = 0;
    // Writes the response cache's unwritten index changes; an override calls it.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Loads the option file found along the resource search paths. A missing or unreadable
    // file leaves the defaults: 60 frames per second, no design resolution and a response
    // cache of TaskDataCache::kDefaultSizeLimit.
    void LoadFromFile(const char* fileName);

    double frameIntervalFromOptions() const { return m_frameInterval; }

protected:
    FBaseApp();

private:
    FTinyXML m_Options;
    double m_frameInterval = 1.0 / 60;
};
