/*
 * Builds a one-button message box for a content view and hangs it high enough in the node tree to
 * stay clear of clipping parents. show() first removes the previous box, then attaches the new one
 * to the node found by hostOf(). Only a weak reference is kept, so the host owns the box and every
 * later access tests whether it still exists.
 */
#include "screens/player/ContentPopUp.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/Scale9Sprite.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "framework/widgets/LayerLoading.h"
#include "screens/player/FullPlayerShared.h"
#include "screens/tiles/TileStyle.h"
#include "texts/Texts.h"

namespace {

const engine::Color4B kMaskColor(0, 0, 0, 200);
const engine::Size kBoxSize(580, 300);
constexpr float kTextWidth = 450;
constexpr int kTextSize = 30;

}  // namespace

void ContentPopUp::show(engine::Node* view, const std::string& text,
                        const engine::Handler<engine::Ref*>& onOk) {
    // The earlier box goes even when the new one cannot be built, so a failed show() leaves no box
    // at all.
    remove();
    engine::Scale9Sprite* background = engine::Scale9Sprite::create("popup.png");
    engine::MenuItemImage* ok = engine::MenuItemImage::create("popup_ok.png", "popup_ok.png", onOk);
    if (!background || !ok) {
        engine::log("%s: the message box pictures are missing", view->typeName());
        return;
    }
    background->setPreferredSize(kBoxSize);
    // Height 0 leaves the label free to grow; long text wraps at 450 units.
    engine::Label* message = engine::Label::create(
        text, TileStyle::kFont, kTextSize, engine::Size(kTextWidth, 0), engine::TextHAlignment::Center);
    engine::Label* okLabel =
        engine::Label::create(FUtils::String::AnsiToUtf8(Texts::kConfirm), TileStyle::kFont, kTextSize);
    const engine::Point adjust = TileStyle::adjust();
    message->setScaleX(adjust.x);
    message->setScaleY(adjust.y);
    CustomPopUpBox* box = CustomPopUpBox::createOKBox(kMaskColor, background, message, ok, okLabel);
    if (!box) {
        engine::log("%s: cannot show the message box", view->typeName());
        return;
    }
    // The box colours its words for a light background; this one is dark.
    message->setColor(TileStyle::kText);
    okLabel->setColor(TileStyle::kText);
    box->setTouchPriority(kTouchPriority);
    box->setVisible(true);
    hostOf(view)->addChild(box, kZOrder);
    m_box = box;
}

void ContentPopUp::close() {
    if (CustomPopUpBox* box = m_box.get()) {
        box->setVisible(false);
        box->removeAllChildrenWithCleanup(true);
    }
}

void ContentPopUp::remove() {
    if (CustomPopUpBox* box = m_box.get()) {
        box->removeFromParentAndCleanup(true);
    }
    m_box = nullptr;
}

// Climbs until the next parent is a scene or there is none. For view, scroll view, switcher, full
// player, scene it stops at the full player; a view that is itself the scene's child is its own
// host.
engine::Node* ContentPopUp::hostOf(engine::Node* view) {
    engine::Node* host = view;
    while (host->getParent() && !dynamic_cast<engine::Scene*>(host->getParent())) {
        host = host->getParent();
    }
    if (host->getParent()) {
        return host;
    }
    // The view is not shown (the switcher holds another): the screen that holds the overlay.
    if (LayerLoading* overlay = FullPlayerShared::loadingOverlay.get(); overlay && overlay->getParent()) {
        return overlay->getParent();
    }
    return view;
}
