#include "desktop/frontend/InputRouter.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/EditBox.h"

namespace desktop {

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
