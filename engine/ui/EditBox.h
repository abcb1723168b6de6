#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Label.h"

namespace engine {

class EditBox;

// The keyboard an edit box asks for; the numbering is the layout files'. Numeric, decimal and
// phone-number boxes take only the characters such keyboards offer.
enum class EditBoxInputMode { Any, EmailAddr, Numeric, PhoneNumber, Url, Decimal, SingleLine };
// How typed text is treated: a password box shows a dot per character; the others are
// hints to the keyboard and change nothing typed.
enum class EditBoxInputFlag {
    Password,
    Sensitive,
    InitialCapsWord,
    InitialCapsSentence,
    InitialCapsAllCharacters
};
enum class KeyboardReturnType { Default, Done, Send, Search, Go };

// Told what happens while an edit box is being edited.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    // Editing ended: by the return key (then editBoxReturn follows), or by closing.
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

// A text field on a nine-patch background. Pressing it (a touch that ends inside, or
// TouchUpInside sent by code) opens it for editing: it becomes the active edit box, to which
// the host hands what the user types. At most one box is active at a time.
class EditBox : public ControlButton {
public:
    EditBox() = default;
    ~EditBox() override;
    // Null without a normal background. The pressed background shows while a touch is on it.
    static EditBox* create(const Size& size, Scale9Sprite* normalBackground,
                           Scale9Sprite* pressedBackground = nullptr,
                           Scale9Sprite* disabledBackground = nullptr);
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground);
    const char* typeName() const override { return "EditBox"; }

    // The box being edited, or null: the host sends typed text there.
    static EditBox* activeEditBox() { return s_activeEditBox; }

    // Text set by code is taken as it is (no length limit, no delegate call).
    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setPlaceHolder(const std::string& placeHolder);
    const std::string& getPlaceHolder() const { return m_placeHolder; }
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return m_fontColor; }
    void setPlaceholderFontColor(const Color3B& color);
    // Characters (not bytes) the user may type; 0 or less means no limit.
    void setMaxLength(int maxLength) { m_maxLength = maxLength; }
    int getMaxLength() const { return m_maxLength; }
    void setInputMode(EditBoxInputMode mode) { m_inputMode = mode; }
    EditBoxInputMode getInputMode() const { return m_inputMode; }
    void setInputFlag(EditBoxInputFlag flag);
    EditBoxInputFlag getInputFlag() const { return m_inputFlag; }
    void setReturnType(KeyboardReturnType type) { m_returnType = type; }
    KeyboardReturnType getReturnType() const { return m_returnType; }
    void setDelegate(EditBoxDelegate* delegate) { m_delegate = delegate; }  // an engine object
    EditBoxDelegate* getDelegate() const { return m_delegate.get(); }
    // What the box shows: the text (dots for a password), or the placeholder when empty.
    const Label* getDisplayLabel() const { return m_displayLabel.get(); }

    // Editing, as the host drives it.
    void openKeyboard();
    bool isEditing() const { return s_activeEditBox == this; }
    // Appends what the input mode accepts, up to the maximum length; false when nothing was
    // taken. Invalid UTF-8 and control characters are dropped.
    bool insertText(const std::string& utf8);
    void deleteBackward();  // removes the last character
    void returnPressed();   // ends editing, then reports the return key
    void close();           // ends editing without the return key

    void onExit() override;
    bool clippingRect(Rect& rect) const override;

private:
    void pressed(Ref* sender, ControlEvent event);
    void updateDisplay();

    static EditBox* s_activeEditBox;  // not owned: a box clears it when it closes or goes away

    RefPtr<Label> m_displayLabel;
    std::string m_text;
    std::string m_placeHolder;
    Color3B m_fontColor = Color3B::white();
    Color3B m_placeholderColor{166, 166, 166};
    int m_maxLength = 0;
    EditBoxInputMode m_inputMode = EditBoxInputMode::SingleLine;
    EditBoxInputFlag m_inputFlag = EditBoxInputFlag::InitialCapsAllCharacters;
    KeyboardReturnType m_returnType = KeyboardReturnType::Default;
    WeakRef<EditBoxDelegate> m_delegate;
};

}  // namespace engine
