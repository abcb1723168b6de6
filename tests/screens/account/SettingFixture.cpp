/*
 * Drives the settings screen as a user would: node names become taps at the node's centre, text
 * and keys go through the input router, and results are read back from the node tree and the
 * settings store. A test calls open first, since the helpers that tap or read the screen work on
 * the one it pushed. Actions are followed by a frame so that their effect is in place for the next
 * check. The screen is held only weakly, so m_screen turns null when it is destroyed.
 */
#include "SettingFixture.h"

#include "engine/platform/Keystore.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/ui/Menu.h"
#include "framework/FUtils.h"
#include "framework/widgets/CustomPopUpBox.h"
#include "framework/widgets/MyMenu.h"
#include "host/FDeviceInfo.h"
#include "support/DesktopTextShortener.h"
#include "texts/Texts.h"

namespace {

// Every label of a subtree, depth first.
void collectLabels(const engine::Node* node, std::vector<const engine::Label*>& labels) {
    // A node is taken before its children and children in their order, which decides the label
    // that boxMessage finds first.
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) {
        labels.push_back(label);
    }
    for (const engine::Node* child : node->getChildren()) {
        collectLabels(child, labels);
    }
}

}  // namespace

void SettingFixture::SetUp() {
    ScreenFixture::SetUp();
    screentest::answerEllipsisWithDesktopShortener();
    signInAsGuest();
    // restartClient sets the user agent and the IMEI again after it reloads the session, so keep
    // the values in both places alike.
    session().setUserAgent(FDeviceInfo::g_strUserAgent);
    session().setDeviceImei("imei-screen-test");
    session().setIdentity(text(Texts::kGuest));
}

void SettingFixture::TearDown() {
    // Released while the base fixture is still set up, as destroying the screen may need what the
    // base provides.
    m_settingScene.reset();
    ScreenFixture::TearDown();
}

void SettingFixture::open(int mode) {
    // A second call replaces the scene that screenIsShown compares with, even if the earlier one
    // is still on the director's stack.
    m_settingScene = Setting::scene(mode);
    ASSERT_NE(m_settingScene, nullptr);
    ASSERT_FALSE(m_settingScene->getChildren().empty());
    // The screen is expected to be the scene's first child; with another type in front the cast
    // gives null and the next check stops.
    m_screen = dynamic_cast<Setting*>(m_settingScene->getChildren().front());
    ASSERT_TRUE(m_screen);
    director()->pushScene(m_settingScene.get());
    runFrames(1);
    ASSERT_TRUE(screenIsShown());
}

// False both when the screen has been destroyed and when it still exists but another scene is
// running.
bool SettingFixture::screenIsShown() const {
    return m_screen && director()->getRunningScene() == m_settingScene.get();
}

void SettingFixture::tapNode(const std::string& name) {
    ASSERT_TRUE(m_screen) << "no settings screen for " << name;
    engine::Node* node = m_screen->getNode(name);
    ASSERT_NE(node, nullptr) << name;
    tap(centreOf(node));
    runFrames(1);
}

void SettingFixture::typeInto(const std::string& field, const std::string& typed) {
    tapNode(field);
    // A failed assertion in tapNode returns only from tapNode, so this check also stops the typing
    // when the tap found no node.
    ASSERT_NE(engine::EditBox::activeEditBox(), nullptr) << field << " opened no edit box";
    m_input.handle(desktop::FrontEndEvent::typed(typed));
    m_input.handle(desktop::FrontEndEvent::key(desktop::FrontEndEvent::Kind::Return));
    runFrames(1);
}

void SettingFixture::pressBack() {
    m_input.handle(desktop::FrontEndEvent::key(desktop::FrontEndEvent::Kind::Back));
    runFrames(1);
}

bool SettingFixture::waitForAnswer() {
    // The order matters: screenIsShown covers a destroyed screen, so m_screen is not used once it
    // is null.
    return stepUntil([this] { return !screenIsShown() || m_screen->messageBox() != nullptr; });
}

std::string SettingFixture::boxMessage() const {
    auto* box = m_screen ? dynamic_cast<CustomPopUpBox*>(m_screen->messageBox()) : nullptr;
    if (!box) {
        return "";
    }
    std::vector<const engine::Label*> labels;
    collectLabels(box->getBackground(), labels);
    // The button's word is a label in the same subtree, so it is skipped by its text. With the
    // labels "Wrong password" and the confirm word, the first is returned; a box with only the
    // confirm word gives "".
    const std::string okWord = text(Texts::kConfirm);
    for (const engine::Label* label : labels) {
        if (label->getString() != okWord) {
            return label->getString();
        }
    }
    return "";
}

void SettingFixture::closeBox() {
    auto* box = m_screen ? dynamic_cast<CustomPopUpBox*>(m_screen->messageBox()) : nullptr;
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->getButtonMenu()->getChildren().empty());
    tap(centreOf(box->getButtonMenu()->getChildren().front()));
    runFrames(1);
}

std::string SettingFixture::labelText(const std::string& name) const {
    auto* label = m_screen ? dynamic_cast<engine::Label*>(m_screen->getNode(name)) : nullptr;
    // A missing label gives a text that names it, so a failed comparison shows which one was not
    // found.
    return label ? label->getString() : "(no label " + name + ")";
}

// Needs a living screen. A loading layer that exists but is hidden counts as not shown.
bool SettingFixture::isLoadingShown() const {
    // The loading layer is the screen's only direct child that swallows touches over the whole screen.
    for (const engine::Node* child : m_screen->getChildren()) {
        if (std::string(child->typeName()) == "LayerLoading") {
            return child->isVisible();
        }
    }
    return false;
}

void SettingFixture::signInWithEmail(const std::string& account, const std::string& password) {
    tapNode("login");
    // Makes sure the sign-in page is up before anything is typed into its fields.
    ASSERT_EQ(m_screen->currentPage(), Setting::kPageLogin);
    typeInto("loginAccount", account);
    typeInto("loginPassword", password);
    // Returns without waiting for the reply; callers follow with waitForAnswer.
    tapNode("memberLogin");
}

void SettingFixture::addNowPlayingSong() {
    NowPlayingListData song;
    song.songName = "Song";
    song.productCode = "P0001";
    session().addDataToMAPPlayingList(song.productCode, true);
    session().addDataToNowPlayingList(song);
    session().setNowPlayingSongID(0);
}

void SettingFixture::restartClient() {
    // Both stores are destroyed before Initialize, so that it reads from newly opened instances
    // and not from values still held in memory.
    engine::UserDefault::destroyInstance();
    engine::Keystore::destroyInstance();
    session().Initialize();
    // What the playback controller sets again at start-up.
    session().setUserAgent(FDeviceInfo::g_strUserAgent);
    session().setDeviceImei("imei-screen-test");
}

std::string SettingFixture::storedString(const char* key) const {
    return engine::UserDefault::getInstance()->getStringForKey(key, "");
}

// Passing the opposite of the expected value as fallback makes a key that was never written fail
// the test.
bool SettingFixture::storedBool(const char* key, bool fallback) const {
    return engine::UserDefault::getInstance()->getBoolForKey(key, fallback);
}

std::string SettingFixture::text(const char* big5) {
    return FUtils::String::AnsiToUtf8(big5);
}
