#include "desktop/app/LayoutViewerApp.h"

#include <filesystem>

#include "desktop/app/LayoutPreviewScreen.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace desktop {
namespace {

// A layout given on the command line is a file beside the caller when one is there, else a
// name found along the resource search paths ("PlayerUIInfo.xml" in LM/).
std::string layoutLocation(const std::string& layoutFile) {
    std::error_code error;
    if (std::filesystem::is_regular_file(layoutFile, error)) {
        return std::filesystem::absolute(layoutFile, error).string();
    }
    return layoutFile;
}

}  // namespace

bool LayoutViewerApp::applicationDidFinishLaunching() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->addSearchPath("LM");
    files->addSearchPath("public");
    LoadFromFile("HelloWorldProj.xml");
    engine::Scene* scene = engine::Scene::create();
    if (!m_layoutFile.empty()) {
        LayoutPreviewScreen* screen = LayoutPreviewScreen::create(layoutLocation(m_layoutFile));
        if (!screen) {
            engine::log("[layout] %s cannot be read as a layout", m_layoutFile.c_str());
            return false;
        }
        scene->addChild(screen);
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
