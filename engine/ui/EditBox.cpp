/*
 * Keeps a line of text that is edited at its end while the box is the active one, and shows it
 * through a label of its own. A press leads to openKeyboard, which makes the box active;
 * insertText, deleteBackward and returnPressed do nothing on a box that is not. Changes to the
 * text or its look go through updateDisplay. The static pointer to the active box is shared by all
 * boxes, so opening one closes another.
 */
#include "engine/ui/EditBox.h"

#include <cstring>
#include <vector>

#include "engine/base/Utf8.h"

namespace engine {
namespace {

const char* const kDefaultFont = "Helvetica";
constexpr float kTextMargin = 8;
const char* const kPasswordDot = "\u25CF";

// Judges one UTF-8 character. The control check comes before the mode, so Any refuses a line break
// too, and a zero byte never reaches strchr, which would match it with the end of the list. A
// character of several bytes fails the three restricted modes.
bool accepts(EditBoxInputMode mode, const std::string& character) {
    if (character.size() == 1) {
        auto byte = static_cast<unsigned char>(character[0]);
        if (byte < 0x20 || byte == 0x7F) {
            return false;  // line breaks and other control characters: the return key ends editing
        }
    }
    auto oneOf = [&character](const char* allowed) {
        return character.size() == 1 && std::strchr(allowed, character[0]) != nullptr;
    };
    switch (mode) {
        case EditBoxInputMode::Numeric:
            return oneOf("0123456789");
        case EditBoxInputMode::Decimal:
            return oneOf("0123456789.");
        case EditBoxInputMode::PhoneNumber:
            return oneOf("0123456789+*#()-. ");
        case EditBoxInputMode::Any:
        case EditBoxInputMode::EmailAddr:
        case EditBoxInputMode::Url:
        case EditBoxInputMode::SingleLine:
            return true;
    }
    return true;
}

}  // namespace

EditBox* EditBox::s_activeEditBox = nullptr;

EditBox::~EditBox() {
    // Without this the static pointer would outlive the box. The delegate is not told here.
    if (s_activeEditBox == this) {
        s_activeEditBox = nullptr;
    }
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalBackground, Scale9Sprite* pressedBackground,
                         Scale9Sprite* disabledBackground) {
    auto* box = engine::create<EditBox>(&EditBox::initWithSizeAndBackgroundSprite, size, normalBackground);
    if (!box) {
        return nullptr;
    }
    if (pressedBackground) {
        box->setBackgroundSpriteForState(pressedBackground, ControlState::Highlighted);
    }
    if (disabledBackground) {
        box->setBackgroundSpriteForState(disabledBackground, ControlState::Disabled);
    }
    return box;
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground) {
    // The button's own title stays empty; the text goes into a second label that starts at the
    // left margin instead of the middle. A box 30 high gets a font size of 20.
    if (!initWithLabelAndBackgroundSprite(Label::create("", kDefaultFont, size.height * 2 / 3),
                                          normalBackground)) {
        return false;
    }
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    m_displayLabel = Label::create("", kDefaultFont, size.height * 2 / 3);
    m_displayLabel->setAnchorPoint(Point(0, 0.5f));
    m_displayLabel->setPosition(Point(kTextMargin, size.height / 2));
    addChild(m_displayLabel, 2);
    addTargetWithActionForControlEvents(this, &EditBox::pressed, ControlEvent::TouchUpInside);
    updateDisplay();
    return true;
}

void EditBox::setText(const std::string& text) {
    m_text = text;
    updateDisplay();
}

void EditBox::setPlaceHolder(const std::string& placeHolder) {
    m_placeHolder = placeHolder;
    updateDisplay();
}

void EditBox::setFontColor(const Color3B& color) {
    m_fontColor = color;
    updateDisplay();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    m_placeholderColor = color;
    updateDisplay();
}

void EditBox::setInputFlag(EditBoxInputFlag flag) {
    m_inputFlag = flag;
    updateDisplay();
}

void EditBox::openKeyboard() {
    if (isEditing()) {
        return;
    }
    // The other box's delegate hears that editing ended before this one's hears that it began.
    if (s_activeEditBox) {
        s_activeEditBox->close();
    }
    s_activeEditBox = this;
    if (m_delegate) {
        m_delegate->editBoxEditingDidBegin(this);
    }
}

// Refused characters do not count towards the limit. With Numeric, a limit of 4 and the text "12",
// typing "a345" skips the a, takes 3 and 4 and stops at 5. The delegate is called once for the
// whole insertion. A text that setText made longer than the limit takes nothing more.
bool EditBox::insertText(const std::string& utf8) {
    if (!isEditing()) {
        return false;
    }
    size_t length = utf8Characters(m_text).size();
    std::string taken;
    for (const std::string& character : utf8Characters(utf8)) {
        if (m_maxLength > 0 && length >= static_cast<size_t>(m_maxLength)) {
            break;
        }
        if (accepts(m_inputMode, character)) {
            taken += character;
            ++length;
        }
    }
    if (taken.empty()) {
        return false;
    }
    m_text += taken;
    updateDisplay();
    if (m_delegate) {
        m_delegate->editBoxTextChanged(this, m_text);
    }
    return true;
}

void EditBox::deleteBackward() {
    if (!isEditing() || m_text.empty()) {
        return;
    }
    // Erases from the first byte of the last character to the end, so a character of several bytes
    // goes as a whole.
    m_text.erase(utf8CharacterStart(m_text, m_text.size() - 1));
    updateDisplay();
    if (m_delegate) {
        m_delegate->editBoxTextChanged(this, m_text);
    }
}

void EditBox::returnPressed() {
    if (!isEditing()) {
        return;
    }
    // The delegate may release the box while close runs; this reference keeps it valid for the
    // second call.
    RefPtr<EditBox> keepAlive(this);
    close();
    if (m_delegate) {
        m_delegate->editBoxReturn(this);
    }
}

void EditBox::close() {
    if (!isEditing()) {
        return;
    }
    // Cleared before the delegate is called, so isEditing is already false there, a nested close
    // returns at once, and a box the delegate opens stays active.
    s_activeEditBox = nullptr;
    if (m_delegate) {
        m_delegate->editBoxEditingDidEnd(this);
    }
}

void EditBox::onExit() {
    // Typing cannot go on into a box that is no longer on the stage.
    close();
    ControlButton::onExit();
}

bool EditBox::clippingRect(Rect& rect) const {
    rect = Rect(Point(), getContentSize());
    return true;
}

void EditBox::pressed(Ref*, ControlEvent) {
    openKeyboard();
}

void EditBox::updateDisplay() {
    // There is no label yet while the button part is being initialised.
    if (!m_displayLabel) {
        return;
    }
    if (m_text.empty()) {
        m_displayLabel->setString(m_placeHolder);
        m_displayLabel->setColor(m_placeholderColor);
        return;
    }
    std::string shown;
    if (m_inputFlag == EditBoxInputFlag::Password) {
        // One dot per character, not per byte; m_text itself is untouched. A placeholder is shown
        // as written even with the password flag.
        for (size_t count = utf8Characters(m_text).size(); count > 0; --count) {
            shown += kPasswordDot;
        }
    } else {
        shown = m_text;
    }
    m_displayLabel->setString(shown);
    m_displayLabel->setColor(m_fontColor);
}

}  // namespace engine
