#pragma once

// A state change waiting for the player node: the player state code, a value (the media's
// duration in seconds when the host reports, -1 when the user interface raises it) and whether
// the host raised it.
class PlayerEvent {
public:
    PlayerEvent(bool fromHost, int state, int value) : m_state(state), m_value(value), m_fromHost(fromHost) {}
    virtual ~PlayerEvent() = default;

    int getState() const { return m_state; }
    int getValue() const { return m_value; }
    bool isFromHost() const { return m_fromHost; }

private:
    int m_state;
    int m_value;
    bool m_fromHost;
};
