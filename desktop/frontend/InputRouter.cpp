#include "desktop/frontend/InputRouter.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"

namespace desktop {
namespace {

// The scroll view drawn last (so on top) among the visible ones whose view holds the point; an
// inner view before the one it lies in.
engine::ScrollView* scrollViewAt(engine::Node* node, const engine::Point& point) {
    if (!node->isVisible()) {
        return nullptr;
    }
    const std::vector<engine::Node*>& children = node->getChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (engine::ScrollView* found = scrollViewAt(*child, point)) {
            return found;
        }
    }
    auto* view = dynamic_cast<engine::ScrollView*>(node);
    return view && view->getViewRect().containsPoint(point) ? view : nullptr;
}

}  // namespace

void InputRouter::handle(const FrontEndEvent& event) {
    engine::Director* director = engine::Director::getInstance();
    engine::TouchDispatcher* touches = director->getTouchDispatcher();
    engine::Point location = director->convertFrameToDesign(event.framePoint);
    switch (event.kind) {
        case FrontEndEvent::Kind::Press:
            // A release lost outside the window must not leave a touch hanging.
            if (m_pressed) {
                touches->touchCancelled(kMouseTouchId, location);
            }
            m_pressed = true;
            touches->touchBegan(kMouseTouchId, location);
            break;
        case FrontEndEvent::Kind::Drag:
            if (m_pressed) {
                touches->touchMoved(kMouseTouchId, location);
            }
            break;
        case FrontEndEvent::Kind::Release:
            if (m_pressed) {
                m_pressed = false;
                touches->touchEnded(kMouseTouchId, location);
            }
            break;
        case FrontEndEvent::Kind::Back:
            // As on a phone, the back key first closes the video player, then puts the keyboard of
            // an open edit box away.
            if (m_backKeys && m_backKeys->interceptBackKey()) {
                break;
            }
            if (engine::EditBox* editBox = engine::EditBox::activeEditBox()) {
                editBox->close();
            } else {
                director->getKeypadDispatcher()->dispatchBackClicked();
            }
            break;
        case FrontEndEvent::Kind::Menu:
            director->getKeypadDispatcher()->dispatchMenuClicked();
            break;
        case FrontEndEvent::Kind::Text:
        case FrontEndEvent::Kind::Erase:
        case FrontEndEvent::Kind::Return:
            typeText(event);
            break;
        case FrontEndEvent::Kind::VolumeUp:
        case FrontEndEvent::Kind::VolumeDown:
            if (m_volumeKeys) {
                m_volumeKeys->volumeKeyPressed(event.kind == FrontEndEvent::Kind::VolumeUp ? 1 : -1);
            }
            break;
        case FrontEndEvent::Kind::PlayPause:
            // In an edit box the space bar types a space (it comes as text as well).
            if (m_playPause && !engine::EditBox::activeEditBox()) {
                m_playPause->playPausePressed();
            }
            break;
        case FrontEndEvent::Kind::Wheel:
            scrollUnder(location, event.wheelNotches);
            break;
        case FrontEndEvent::Kind::Minimise:
            if (m_pressed) {
                m_pressed = false;
                touches->cancelAllTouches();
            }
            m_lifecycle.enterBackground();
            break;
        case FrontEndEvent::Kind::Restore:
            m_lifecycle.enterForeground();
            break;
    }
}

void InputRouter::scrollUnder(const engine::Point& designPoint, float notches) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (engine::ScrollView* view = scene ? scrollViewAt(scene, designPoint) : nullptr) {
        view->scrollByWheel(notches);
    }
}

void InputRouter::typeText(const FrontEndEvent& event) {
    // Typing reaches only the box being edited; without one the keys mean nothing.
    engine::EditBox* editBox = engine::EditBox::activeEditBox();
    if (!editBox) {
        return;
    }
    engine::RefPtr<engine::EditBox> keepAlive(editBox);  // its delegate may remove it
    if (event.kind == FrontEndEvent::Kind::Text) {
        editBox->insertText(event.text);
    } else if (event.kind == FrontEndEvent::Kind::Erase) {
        editBox->deleteBackward();
    } else {
        editBox->returnPressed();
    }
}

}  // namespace desktop
