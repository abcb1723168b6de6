/*
 * Plays the host that types into an EditBox and checks the text, the label on show and the order
 * of the delegate calls. A box opens by a tap, a sent TouchUpInside or openKeyboard and then
 * becomes the one activeEditBox; insertText and deleteBackward edit it until returnPressed, close,
 * another box or removal from the stage ends the editing. The Typist writes each delegate call
 * down as a string together with the text, so one comparison covers calls, order and contents.
 */
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"

namespace {

using engine::ControlEvent;
using engine::EditBox;
using engine::EditBoxInputFlag;
using engine::EditBoxInputMode;
using engine::Point;
using engine::Scale9Sprite;
using engine::Size;

// Records the delegate calls in order.
class Typist : public engine::Ref, public engine::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("began"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        calls.push_back("changed " + text);
    }
    void editBoxEditingDidEnd(EditBox* box) override { calls.push_back("ended " + box->getText()); }
    void editBoxReturn(EditBox* box) override { calls.push_back("return " + box->getText()); }
    std::vector<std::string> calls;
};

// A 300 x 60 box centred at (320, 480).
class EditBoxTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        box = makeBox(Point(320, 480));
        box->setDelegate(&typist);
    }
    EditBox* makeBox(const Point& at) {
        EditBox* made =
            EditBox::create(Size(300, 60), Scale9Sprite::create(writePicture("field.png", 20, 20)));
        made->setPosition(at);
        scene()->addChild(made);
        return made;
    }

    EditBox* box = nullptr;
    // Held by value, so it lives as long as the fixture object, which GoogleTest destroys after
    // TearDown.
    Typist typist;
};

TEST_F(EditBoxTest, ATapOpensItAndTheHostTypesIntoIt) {
    EXPECT_EQ(EditBox::activeEditBox(), nullptr);
    EXPECT_FALSE(box->insertText("x"));  // closed: typing goes nowhere
    tap(Point(320, 480));
    EXPECT_EQ(EditBox::activeEditBox(), box);
    EXPECT_TRUE(EditBox::activeEditBox()->insertText("ab"));
    EditBox::activeEditBox()->insertText("c");
    EditBox::activeEditBox()->deleteBackward();
    // Return also closes the box: the delegate hears "ended" first and "return" after it, both
    // with the final text.
    EditBox::activeEditBox()->returnPressed();
    EXPECT_EQ(EditBox::activeEditBox(), nullptr);
    EXPECT_EQ(typist.calls, (std::vector<std::string>{"began", "changed ab", "changed abc", "changed ab",
                                                      "ended ab", "return ab"}));
    EXPECT_EQ(box->getText(), "ab");
}

TEST_F(EditBoxTest, ADelegateThatWentIsNotCalled) {
    auto* leaving = new Typist();
    box->setDelegate(leaving);
    tap(Point(320, 480));
    ASSERT_EQ(leaving->calls, std::vector<std::string>{"began"});
    // This drops the only reference and destroys the delegate, so the pointer must not be used
    // afterwards. The box neither kept it alive nor holds on to it: getDelegate gives null, and
    // editing goes on without any calls.
    leaving->release();  // the screen that listened goes while the box is being edited
    EXPECT_EQ(box->getDelegate(), nullptr);
    EXPECT_TRUE(box->insertText("ab"));
    box->returnPressed();
    EXPECT_EQ(box->getText(), "ab");
}

TEST_F(EditBoxTest, PressedByCodeEvenWhenHidden) {
    box->setVisible(false);
    tap(Point(320, 480));
    EXPECT_EQ(EditBox::activeEditBox(), nullptr);
    // An event sent by code skips the touch handling, and with it the visibility check that
    // stopped the tap.
    box->sendActionsForControlEvents(ControlEvent::TouchUpInside);
    EXPECT_EQ(EditBox::activeEditBox(), box);
}

TEST_F(EditBoxTest, OneActiveBoxAtATime) {
    // This box covers y 170 to 230 and the first one 450 to 510, so each tap can hit only one of
    // them.
    EditBox* other = makeBox(Point(320, 200));
    Typist otherTypist;
    other->setDelegate(&otherTypist);
    tap(Point(320, 480));
    tap(Point(320, 200));
    EXPECT_EQ(EditBox::activeEditBox(), other);
    // The trailing space is the separator before an empty text. Losing the focus ends the editing
    // without a "return" call.
    EXPECT_EQ(typist.calls, (std::vector<std::string>{"began", "ended "}));
    EXPECT_EQ(otherTypist.calls, std::vector<std::string>{"began"});
    other->close();
    EXPECT_EQ(EditBox::activeEditBox(), nullptr);
    EXPECT_EQ(otherTypist.calls.back(), "ended ");
}

TEST_F(EditBoxTest, LeavingTheStageEndsEditing) {
    tap(Point(320, 480));
    // The scene's reference goes with the removal; this one keeps the box valid for the rest of
    // the test.
    engine::RefPtr<EditBox> keep(box);
    box->removeFromParent();
    EXPECT_EQ(EditBox::activeEditBox(), nullptr);
    EXPECT_EQ(typist.calls.back(), "ended ");
}

TEST_F(EditBoxTest, TypedTextIsFilteredAndLimited) {
    struct Case {
        const char* name;
        EditBoxInputMode mode;
        int maxLength;
        std::vector<std::string> typed;
        std::string expected;
    };
    // A limit of 0 means none. With a limit of 3, the first paste takes two characters and leaves
    // room for one of the next two. In the invalid input, \xc3 needs a continuation byte, but "("
    // is not one, so only \xc3 goes and "(" stays. \xe6\xad is cut short by the end of its string,
    // and \xed\xa0\x80 encodes a surrogate, which UTF-8 forbids. \xc0\xaf spells a one-byte
    // character in two bytes.
    const std::vector<Case> cases = {
        {"no limit", EditBoxInputMode::SingleLine, 0, {"hello ", "world"}, "hello world"},
        {"limit cuts a paste", EditBoxInputMode::SingleLine, 4, {"abcdef"}, "abcd"},
        {"limit counts characters, not bytes", EditBoxInputMode::Any, 3, {"歌手", "名稱"}, "歌手名"},
        {"full box takes nothing more", EditBoxInputMode::Any, 2, {"ab", "c", "d"}, "ab"},
        {"numeric keeps digits", EditBoxInputMode::Numeric, 0, {"12a3.4"}, "1234"},
        {"decimal keeps the point", EditBoxInputMode::Decimal, 0, {"3.14x"}, "3.14"},
        {"phone number", EditBoxInputMode::PhoneNumber, 0, {"+886 (2) 1234-5678#x"}, "+886 (2) 1234-5678#"},
        {"e-mail takes anything printable", EditBoxInputMode::EmailAddr, 0, {"a.b+c@d.tw"}, "a.b+c@d.tw"},
        {"control characters dropped", EditBoxInputMode::Any, 0, {"a\nb\tc\x7f"}, "abc"},
        {"invalid UTF-8 dropped", EditBoxInputMode::Any, 0, {"a\xff\xc3(b\xe6\xad", "\xed\xa0\x80z"}, "a(bz"},
        {"overlong form dropped",
         EditBoxInputMode::Any,
         0,
         {"\xc0\xaf"
          "ok"},
         "ok"},
    };
    for (const Case& c : cases) {
        // The box is shared by all cases, so text, mode and limit are set anew before it opens,
        // and it is closed at the end so that the next case starts a new session.
        box->setText("");
        box->setInputMode(c.mode);
        box->setMaxLength(c.maxLength);
        box->openKeyboard();
        for (const std::string& text : c.typed) {
            box->insertText(text);
        }
        EXPECT_EQ(box->getText(), c.expected) << c.name;
        box->close();
    }
}

TEST_F(EditBoxTest, DeleteRemovesWholeCharacters) {
    box->setText("a歌");
    box->openKeyboard();
    // The last character takes three bytes in UTF-8, and one call removes all three.
    box->deleteBackward();
    EXPECT_EQ(box->getText(), "a");
    box->deleteBackward();
    box->deleteBackward();  // nothing left: no change reported
    EXPECT_EQ(box->getText(), "");
    // The list has no entry for setText: only edits made through the keyboard calls are reported.
    EXPECT_EQ(typist.calls, (std::vector<std::string>{"began", "changed a", "changed "}));
}

TEST_F(EditBoxTest, ShowsTextDotsOrPlaceholder) {
    box->setPlaceHolder("請輸入");
    box->setPlaceholderFontColor(engine::Color3B(166, 166, 166));
    box->setFontColor(engine::Color3B(1, 38, 0));
    EXPECT_EQ(box->getDisplayLabel()->getString(), "請輸入");
    EXPECT_EQ(box->getDisplayLabel()->getColor(), engine::Color3B(166, 166, 166));
    box->setText("密碼ab");
    EXPECT_EQ(box->getDisplayLabel()->getString(), "密碼ab");
    EXPECT_EQ(box->getDisplayLabel()->getColor(), engine::Color3B(1, 38, 0));
    box->setInputFlag(EditBoxInputFlag::Password);
    // One dot for each character, not for each byte: the text has four characters in eight bytes.
    // Only the label changes, and getText still gives the real text.
    EXPECT_EQ(box->getDisplayLabel()->getString(), "\u25CF\u25CF\u25CF\u25CF");
    EXPECT_EQ(box->getText(), "密碼ab");
    // Text set by code is kept whole, whatever the limit.
    box->setMaxLength(2);
    // Leaving the password flag makes the label show the text again.
    box->setInputFlag(EditBoxInputFlag::InitialCapsAllCharacters);
    box->setText("abcdef");
    EXPECT_EQ(box->getText(), "abcdef");
    EXPECT_EQ(box->getDisplayLabel()->getString(), "abcdef");
}

TEST_F(EditBoxTest, SizeAndDefaults) {
    EXPECT_EQ(box->getContentSize(), Size(300, 60));
    EXPECT_FALSE(box->getZoomOnTouchDown());
    EXPECT_EQ(box->getInputMode(), EditBoxInputMode::SingleLine);
    EXPECT_EQ(box->getInputFlag(), EditBoxInputFlag::InitialCapsAllCharacters);
    EXPECT_EQ(box->getMaxLength(), 0);
    // As with a plain button, a missing background gives null.
    EXPECT_EQ(EditBox::create(Size(100, 40), nullptr), nullptr);
}

}  // namespace
