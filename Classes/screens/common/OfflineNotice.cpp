#include "screens/common/OfflineNotice.h"

#include "engine/base/WeakRef.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "framework/FUtils.h"
#include "texts/Texts.h"

namespace {

const engine::Color4B kPillColor(0x26, 0x2E, 0x3F, 230);
const engine::Color3B kTextColor(0xA7, 0xB0, 0xC0);
constexpr float kWidth = 96;
constexpr float kHeight = 40;
constexpr float kMargin = 12;
constexpr float kTitleBarBottom = 870;  // the notice sits just under the title bar, at the right
constexpr int kZOrder = 1100;           // above the screens' message boxes

engine::WeakRef<engine::Node> g_notice;  // the scene owns it

}  // namespace

void OfflineNotice::show() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildByTag(kTag)) {
        return;
    }
    hide();  // a notice left on another scene
    auto* pill = engine::LayerColor::create(kPillColor, kWidth, kHeight);
    pill->setPosition(engine::Point(640 - kMargin - kWidth, kTitleBarBottom - kMargin - kHeight));
    auto* text = engine::Label::create(FUtils::String::AnsiToUtf8(Texts::kOfflineNotice), "Helvetica", 24);
    text->setColor(kTextColor);
    text->setPosition(engine::Point(kWidth / 2, kHeight / 2));
    pill->addChild(text);
    pill->setTag(kTag);
    scene->addChild(pill, kZOrder);
    g_notice = pill;
}

void OfflineNotice::hide() {
    if (engine::Node* notice = g_notice.get()) {
        notice->removeFromParentAndCleanup(true);
    }
    g_notice = nullptr;
}

engine::Node* OfflineNotice::shown() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByTag(kTag) : nullptr;
}
