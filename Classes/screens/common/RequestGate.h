#pragma once

#include <json/value.h>

#include <string>

#include "engine/base/Handler.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "framework/ApiBaseTaskHelper.h"

// The one shape of every request a screen makes. A screen keeps a gate per kind of request:
//
//     ApiMusicTaskHelper::doGetNewAlbum(this, m_albums.open(this, &NewAlbumLayer::onGetNewAlbumDone), ...);
//
//     void NewAlbumLayer::onGetNewAlbumDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json,
//                                           const std::string& tag) {
//         if (!m_albums.close(outcome)) return;
//         ... read json ...
//     }
//
// open() shows the loading mask and hands out the handler for the operation; only the answer
// of the latest open() reaches the screen, and none after abandon() or once the gate (the
// screen) is gone. close() hides the mask and answers whether the handler goes on: for a fresh
// answer, and for the cache's offline copy (shown with the offline notice instead of a failure
// message); any other outcome shows the failure message.
class RequestGate {
public:
    using FailureHandler = engine::Handler<const std::string&>;  // shows a UTF-8 message

    // `failureText` is the screen's failure message in UTF-8; by default the connection message.
    explicit RequestGate(std::string failureText = std::string());
    ~RequestGate();
    RequestGate(const RequestGate&) = delete;
    RequestGate& operator=(const RequestGate&) = delete;

    // The node shown while an answer is awaited (usually the screen's loading layer).
    void setMask(engine::Node* mask);
    // Where failures are shown (usually the screen's message box); without one they are logged.
    void setFailureHandler(const FailureHandler& showFailure) { m_showFailure = showFailure; }

    // Starts a request: any earlier answer still on its way is dropped from now on.
    template <class Screen>
    ApiTaskHandler open(Screen* screen,
                        void (Screen::*onDone)(API_STATE_TOKEN_DEF, const Json::Value&, const std::string&)) {
        return open(ApiTaskHandler(screen, onDone));
    }
    ApiTaskHandler open(const ApiTaskHandler& onDone);

    // The start of the completion handler: true when there is an answer to read.
    bool close(API_STATE_TOKEN_DEF outcome);

    // The user moved on: the answer on its way is dropped and the mask hidden.
    void abandon();

    bool isWaiting() const { return m_current != nullptr; }

private:
    class Ticket;

    void showMask(bool visible);

    std::string m_failureText;
    engine::RefPtr<engine::Node> m_mask;
    FailureHandler m_showFailure;
    engine::RefPtr<Ticket> m_current;  // the request whose answer is awaited
};
