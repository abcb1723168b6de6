#pragma once

#include <string>

#include "desktop/frontend/AppLifecycle.h"
#include "desktop/frontend/InputRouter.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "screens/account/Setting.h"
#include "session/CatalogueRecords.h"
#include "support/ScreenFixture.h"

// The settings screen pushed over the stage's scene, after the guest sign-in of the opening
// scene, with the desktop host's text input path for typing and its text shortener answering
// the host's ellipsis call.
class SettingFixture : public ScreenFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pushes a new settings screen in that mode and shows it for a frame.
    void open(int mode);
    Setting* screen() const { return m_screen.get(); }
    bool screenIsShown() const;

    // Touches the middle of the node that the layout names.
    void tapNode(const std::string& name);
    // Touches the field of an input, types the text through the host's text input and presses
    // the return key.
    void typeInto(const std::string& field, const std::string& text);
    void pressBack();

    // Steps until a message box is shown or the screen has left the stage.
    bool waitForAnswer();
    // The text of the shown message box's message ("" without a box).
    std::string boxMessage() const;
    void closeBox();  // touches the box's button

    std::string labelText(const std::string& name) const;
    bool isLoadingShown() const;

    // Fills the e-mail sign-in page (from the main page) and sends it.
    void signInWithEmail(const std::string& account, const std::string& password);
    // Puts one song into the now-playing list and makes it the current song.
    void addNowPlayingSong();

    // Closes and reopens the settings store, as a restart of the client does, and loads the
    // persisted settings again.
    void restartClient();
    std::string storedString(const char* key) const;
    bool storedBool(const char* key, bool fallback) const;

    static std::string text(const char* big5);  // a Big5 text of the table, in UTF-8

    desktop::AppLifecycle m_lifecycle;
    desktop::InputRouter m_input{m_lifecycle};
    engine::WeakRef<Setting> m_screen;
    engine::RefPtr<engine::Scene> m_settingScene;
};
