#include "FBaseApp.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "framework/TaskDataCache.h"

FBaseApp::FBaseApp() = default;

// The application ends: the cache's unwritten index changes go to disk now.
FBaseApp::~FBaseApp() {
    TaskDataCache::flush();
}

// The system may end a process in the background without another word.
void FBaseApp::applicationDidEnterBackground() {
    TaskDataCache::flush();
}

void FBaseApp::applicationWillEnterForeground() {}

void FBaseApp::LoadFromFile(const char* fileName) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string contents;
    files->readFile(files->fullPathForFilename(fileName ? fileName : ""), contents);
    m_Options.LoadFromBuffer(contents.data(), contents.size());

    FTinyXMLNode& option = m_Options.m_Root["Option"];
    FTinyXMLNode& designSize = option["DesignSize"];
    int width = designSize.getPropertyInt("Width", 0);
    int height = designSize.getPropertyInt("Height", 0);
    float framesPerSecond = option.getPropertyFloat("AnimationInterval", 0);
    if (framesPerSecond <= 0) {
        framesPerSecond = 60;
    }

    engine::Director* director = engine::Director::getInstance();
    m_frameInterval = 1.0 / static_cast<double>(framesPerSecond);
    director->setAnimationInterval(m_frameInterval);
    director->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height),
                                      engine::ResolutionPolicy::ExactFit);

    // The room answers and pictures may take on disk together, in megabytes.
    const float cacheMegabytes = option["Cache"].getPropertyFloat("SizeLimitMB", 0);
    TaskDataCache::SetSizeLimit(cacheMegabytes > 0 ? static_cast<std::uint64_t>(cacheMegabytes * 1024 * 1024)
                                                   : TaskDataCache::kDefaultSizeLimit);
}
