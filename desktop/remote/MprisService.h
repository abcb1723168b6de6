#pragma once

#include <string>

#include "desktop/remote/PlayerRemote.h"

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;
typedef struct _GDBusMethodInvocation GDBusMethodInvocation;
typedef struct _GVariant GVariant;
typedef struct _GError GError;

namespace desktop {

// The player on the desktop's session bus under the media player convention (MPRIS 2), so that
// media keys, playerctl and the shell's media widget reach it: the object /org/mpris/MediaPlayer2
// with the root and player interfaces under the bus name org.mpris.MediaPlayer2.cantora (with
// ".instance<pid>" when another run holds it). Play, pause, play-pause, next, previous, seek and
// set-position go to the player remote; the playback status and the current song's title,
// singer, album, cover file and length are its properties, and each change of them is
// signalled. Calls are answered on the thread that calls pump(), the engine's.
class MprisService {
public:
    static constexpr const char* kBusName = "org.mpris.MediaPlayer2.cantora";
    static constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";

    // Connects to the bus at `busAddress`, or to the session bus that DBUS_SESSION_BUS_ADDRESS
    // names when it is empty; without a bus (logged) the service stays off and every call does
    // nothing. `remote` outlives this.
    MprisService(PlayerRemote& remote, const std::string& busAddress = std::string());
    ~MprisService();
    MprisService(const MprisService&) = delete;
    MprisService& operator=(const MprisService&) = delete;

    bool isOnline() const { return m_connection != nullptr; }
    const std::string& busName() const { return m_busName; }

    // Answers the calls that have arrived, then signals what changed since the last time.
    void pump();

private:
    static void methodCall(GDBusConnection*, const char* sender, const char* path, const char* interface,
                           const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                           void* self);
    static GVariant* getProperty(GDBusConnection*, const char* sender, const char* path,
                                 const char* interface, const char* property, GError** error, void* self);

    bool connect(const std::string& busAddress);
    bool registerObjects();
    bool ownName();
    void answerPlayer(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation);
    GVariant* playerProperty(const std::string& name) const;
    GVariant* rootProperty(const std::string& name) const;
    GVariant* metadata() const;
    void signalChanges();

    PlayerRemote& m_remote;
    GMainContext* m_context = nullptr;        // owned; the calls are dispatched here
    GDBusConnection* m_connection = nullptr;  // owned
    unsigned m_rootRegistration = 0;
    unsigned m_playerRegistration = 0;
    std::string m_busName;
    NowPlaying m_signalled;  // what the last change signal told
};

}  // namespace desktop
