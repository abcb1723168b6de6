#include "screens/common/RequestGate.h"

#include "engine/base/Log.h"
#include "framework/FUtils.h"
#include "screens/common/OfflineNotice.h"
#include "texts/Texts.h"

// Stands between one request and the screen: the request holds the ticket, not the screen, so
// an answer for a request the gate has moved past (or for a gate that is gone) stops here.
class RequestGate::Ticket : public engine::Ref {
public:
    Ticket(RequestGate* gate, const ApiTaskHandler& onDone) : m_gate(gate), m_onDone(onDone) {}

    void deliver(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag) {
        if (!m_gate || m_gate->m_current.get() != this) {
            return;
        }
        m_onDone(outcome, json, tag);
    }
    void forgetGate() { m_gate = nullptr; }

private:
    RequestGate* m_gate;  // not owned; cleared when the gate goes
    ApiTaskHandler m_onDone;
};

RequestGate::RequestGate(std::string failureText)
    : m_failureText(failureText.empty() ? FUtils::String::AnsiToUtf8(Texts::kConnectionFailedPopup)
                                        : std::move(failureText)) {}

RequestGate::~RequestGate() {
    if (m_current) {
        m_current->forgetGate();
    }
}

void RequestGate::setMask(engine::Node* mask) {
    m_mask = mask;
    showMask(isWaiting());
}

ApiTaskHandler RequestGate::open(const ApiTaskHandler& onDone) {
    if (m_current) {
        m_current->forgetGate();
    }
    m_current = engine::RefPtr<Ticket>::adopt(new Ticket(this, onDone));
    showMask(true);
    return ApiTaskHandler(m_current.get(), &Ticket::deliver);
}

bool RequestGate::close(API_STATE_TOKEN_DEF outcome) {
    if (m_current) {
        m_current->forgetGate();
        m_current = nullptr;
    }
    showMask(false);
    if (outcome == API_STATE_SUCCESS) {
        OfflineNotice::hide();  // the network answers again
        return true;
    }
    if (outcome == API_STATE_OFFLINE_COPY) {
        OfflineNotice::show();  // in place of the failure message
        return true;
    }
    if (m_showFailure) {
        m_showFailure(m_failureText);
    } else {
        engine::log("request failed (outcome %d)", static_cast<int>(outcome));
    }
    return false;
}

void RequestGate::abandon() {
    if (m_current) {
        m_current->forgetGate();
        m_current = nullptr;
    }
    showMask(false);
}

void RequestGate::showMask(bool visible) {
    if (m_mask) {
        m_mask->setVisible(visible);
    }
}
