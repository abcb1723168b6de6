#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Handler.h"
#include "framework/FAssert.h"
#include "framework/FBaseScene.h"

// Base of every screen: builds its layout file, looks the nodes it needs up once into typed
// members, and shows the screen's message box. A content layer of the main scene also keeps
// the content band: it takes button presses only for touches that began between the player
// bar and the title bar.
class ScreenLayer : public FBaseScene {
public:
    static constexpr float kContentBandBottom = 190;  // the player bar ends here
    static constexpr float kContentBandTop = 870;     // the title bar starts here

    static bool isInContentBand(const engine::Point& designPoint) {
        return designPoint.y >= kContentBandBottom && designPoint.y < kContentBandTop;
    }

    // False while a touch that began outside the band is being handed out (content layers only).
    bool acceptsPress() const override;

    // A message box over the screen with one "確定" button that closes it; the text is UTF-8.
    // A second message replaces the first.
    void showMessage(const std::string& text) { showMessage(text, engine::Handler<>()); }
    // The same box; its button closes it and then runs `onClosed`.
    void showMessage(const std::string& text, const engine::Handler<>& onClosed);
    // The message box, or null while none is shown.
    engine::Node* messageBox() const { return m_messageBox.get(); }

protected:
    explicit ScreenLayer(bool isContentLayer) : m_isContentLayer(isContentLayer) {}

    // Reads and builds the layout file found through the resource search paths; false, with a
    // log line naming the file, when it cannot be read or holds no layout.
    bool buildLayout(const char* fileName);

    // Looks the node of that layout name up into `member`. A node that is missing or of another
    // type leaves the member null and logs where the screen asked for it (see REQUIRE_NODE).
    template <class T>
    bool requireNode(T*& member, const char* name, const char* file, const char* function, int line) {
        member = dynamic_cast<T*>(getNode(name));
        return FAssertLog(member != nullptr, name, "a required layout node is missing", file, function, line);
    }

private:
    void closeMessage(engine::Ref* sender);

    bool m_isContentLayer;
    engine::RefPtr<engine::Node> m_messageBox;  // also a child of this screen while shown
    engine::Handler<> m_onMessageClosed;
};

// requireNode() with the caller's file, function and line in the log.
#define REQUIRE_NODE(member, name) requireNode(member, name, __FILE__, __func__, __LINE__)
