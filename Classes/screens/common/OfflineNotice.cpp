/*
 * Puts a small captioned pill on the running scene and takes it away again. The scene's child tag
 * tells whether that scene already has one, while a weak reference remembers the last pill made,
 * so that hide() also reaches one on a scene that is no longer running.
 */
#include "screens/common/OfflineNotice.h"

#include "engine/base/WeakRef.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "framework/FUtils.h"
#include "texts/Texts.h"

namespace {

const engine::Color4B kPillColor(0x26, 0x2E, 0x3F, 255);
const engine::Color3B kTextColor(0xA7, 0xB0, 0xC0);
// In the title bar (870-960), left of the set button (80 wide, 16 from the edge), 8 apart.
constexpr float kWidth = 72;
constexpr float kHeight = 36;
// The pill's right edge: 640 - 16 - 80 - 8 = 536, which puts its left edge at 464.
constexpr float kRight = 640 - 16 - 80 - 8;
// Centres the pill in the 90-high bar: 870 + 54 / 2 = 897.
constexpr float kBottom = 870 + (90 - kHeight) / 2;
constexpr float kFontSize = 20;  // a caption
constexpr int kZOrder = 1100;    // above the screens' message boxes

engine::WeakRef<engine::Node> g_notice;  // the scene owns it

}  // namespace

void OfflineNotice::show() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildByTag(kTag)) {
        return;
    }
    // Has to run before the new pill is stored, because g_notice tracks a single pill and the old
    // one would otherwise be out of reach.
    hide();  // a notice left on another scene
    auto* pill = engine::LayerColor::create(kPillColor, kWidth, kHeight);
    pill->setPosition(engine::Point(kRight - kWidth, kBottom));
    auto* text =
        engine::Label::create(FUtils::String::AnsiToUtf8(Texts::kOfflineNotice), "Helvetica", kFontSize);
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
