#include "desktop/app/LayoutViewerApp.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace desktop {

bool LayoutViewerApp::applicationDidFinishLaunching() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->addSearchPath("LM");
    files->addSearchPath("public");
    LoadFromFile("HelloWorldProj.xml");
    engine::Scene* scene = engine::Scene::create();
    if (!m_layoutFile.empty()) {
        engine::log("[layout] %s: the scene builder is not part of this build yet", m_layoutFile.c_str());
    }
    engine::Director::getInstance()->runWithScene(scene);
    return true;
}

void LayoutViewerApp::applicationDidEnterBackground() {
    engine::log("[layout] in the background");
}

void LayoutViewerApp::applicationWillEnterForeground() {
    engine::log("[layout] back in the foreground");
}

}  // namespace desktop
