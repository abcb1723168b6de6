/*
 * Gives screens their layout loading, a modal-style message box and a filter on button presses.
 * The box is kept both as a child and in a member, so a later message or the box's own button can
 * remove it. The handler to run on closing is stored beside it until the button is pressed.
 */
#include "screens/common/ScreenLayer.h"

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItemSprite.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "texts/Texts.h"

namespace {

const engine::Color4B kMaskColor(0, 0, 0, 200);
const engine::Color4B kBoxColor(0x26, 0x2E, 0x3F, 255);
const engine::Color3B kTextColor(0xF2, 0xF4, 0xF8);
const engine::Color4B kButtonColor(0xFF, 0x5A, 0x6E, 255);
const engine::Color4B kButtonPressedColor(0xD9, 0x43, 0x4F, 255);
constexpr float kBoxWidth = 480;
constexpr float kBoxHeight = 280;
constexpr float kButtonWidth = 200;  // at least the 80-unit touch target
constexpr float kButtonHeight = 80;
constexpr int kMessageBoxZOrder = 1000;         // above everything the screen builds
constexpr int kMessageBoxTouchPriority = -256;  // before every menu of the screen

}  // namespace

bool ScreenLayer::acceptsPress() const {
    if (!m_isContentLayer) {
        return true;
    }
    const engine::Touch* touch = engine::Director::getInstance()->getTouchDispatcher()->touchInDispatch();
    // The start of the touch decides, not where it is now: one that began at y 100 and slid to 300
    // is refused. A start at 190 is accepted and one at 870 refused. With no touch being handed
    // out the press is accepted.
    return !touch || isInContentBand(touch->getStartLocation());
}

bool ScreenLayer::buildLayout(const char* fileName) {
    // InitFBase() runs only after the file has loaded, since || stops at the first failure.
    if (!LoadFromFile(fileName) || !InitFBase(false)) {
        engine::log("%s: cannot build the layout %s", typeName(), fileName ? fileName : "(none)");
        return false;
    }
    return true;
}

void ScreenLayer::showMessage(const std::string& text, const engine::Handler<>& onClosed) {
    // A replaced box is removed without running its closing handler; the new handler then takes
    // the old one's place.
    if (m_messageBox) {
        m_messageBox->removeFromParentAndCleanup(true);
    }
    auto* background = engine::LayerColor::create(kBoxColor, kBoxWidth, kBoxHeight);
    // The box centres its background by the background's anchor, which a layer ignores by default.
    background->ignoreAnchorPointForPosition(false);
    background->setAnchorPoint(engine::Point(0.5f, 0.5f));
    auto* message =
        engine::Label::create(text, "Helvetica", 28, engine::Size(kBoxWidth - 48, kBoxHeight - 120),
                              engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    auto* okLabel = engine::Label::create(FUtils::String::AnsiToUtf8(Texts::kConfirm), "Helvetica", 28);
    auto* okItem = engine::MenuItemSprite::create(
        engine::LayerColor::create(kButtonColor, kButtonWidth, kButtonHeight),
        engine::LayerColor::create(kButtonPressedColor, kButtonWidth, kButtonHeight),
        engine::Handler<engine::Ref*>(this, &ScreenLayer::closeMessage));
    CustomPopUpBox* box = CustomPopUpBox::createOKBox(kMaskColor, background, message, okItem, okLabel);
    if (!box) {
        engine::log("%s: cannot show the message box", typeName());
        return;
    }
    // The box colours its words for a light background; this one is dark.
    message->setColor(kTextColor);
    // Set after createOKBox(), which would otherwise overwrite the colour with its own.
    okLabel->setColor(kTextColor);
    box->setTouchPriority(kMessageBoxTouchPriority);
    addChild(box, kMessageBoxZOrder);
    m_messageBox = box;
    m_onMessageClosed = onClosed;
}

void ScreenLayer::closeMessage(engine::Ref*) {
    if (m_messageBox) {
        m_messageBox->removeFromParentAndCleanup(true);
        m_messageBox = nullptr;
    }
    // The handler is copied and cleared before it runs because it may call showMessage() itself;
    // clearing afterwards would wipe the handler of the new box. No member is touched after the
    // call.
    engine::Handler<> onClosed = m_onMessageClosed;
    m_onMessageClosed = engine::Handler<>();
    if (onClosed) {
        onClosed();
    }
}
