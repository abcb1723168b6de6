/*
 * Serves the player over a private D-Bus connection whose callbacks run in a GLib context that
 * this class iterates itself. The constructor connects, registers the two interfaces and takes a
 * name, in that order; if a step fails, m_connection ends up null and pump() does nothing. In each
 * pump(), waiting calls go through methodCall and getProperty to the player remote, and then
 * signalChanges compares a fresh snapshot with m_signalled. Answers are built from
 * m_remote.nowPlaying() at the moment of the request, so m_signalled serves only to detect
 * changes.
 */
#include "desktop/remote/MprisService.h"

#include <gio/gio.h>
#include <unistd.h>

#include <algorithm>

#include "engine/base/Log.h"

namespace desktop {
namespace {

// Both interface names must match those in kIntrospection, since registerObjects looks the
// descriptions up by name.
constexpr const char* kRootInterface = "org.mpris.MediaPlayer2";
constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
constexpr const char* kIdentity = "Cantora";
// Times on the bus are in microseconds, while NowPlaying counts seconds. The 64-bit type widens
// the products: one hour is 3600000000, too much for a 32-bit int.
constexpr gint64 kMicrosecondsPerSecond = 1000000;

// GDBus checks incoming calls and property reads against this description, so a member missing
// here never reaches the callbacks. A new property needs an entry here and a branch in
// rootProperty or playerProperty that returns the declared type. Every property is read-only,
// which is why the callback table has no setter.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" name="Offset" type="x"/></method>
    <method name="SetPosition">
      <arg direction="in" name="TrackId" type="o"/>
      <arg direction="in" name="Position" type="x"/>
    </method>
    <method name="OpenUri"><arg direction="in" name="Uri" type="s"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="read"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>)";

// These strings are what the bus shows, so they must keep the convention's exact spelling.
const char* statusName(NowPlaying::Status status) {
    switch (status) {
        case NowPlaying::Status::Playing:
            return "Playing";
        case NowPlaying::Status::Paused:
            return "Paused";
        case NowPlaying::Status::Stopped:
            break;
    }
    return "Stopped";
}

// The song's id on the bus: its place in the now-playing list, or the convention's "no track".
std::string trackId(const NowPlaying& now) {
    // Index 4 gives "/org/cantora/track/4". A negative index cannot be appended, because a minus
    // sign is not allowed in an object path. The id names a place in the list, so it alone does
    // not tell whether the song there has been replaced.
    return now.index < 0 ? std::string("/org/mpris/MediaPlayer2/TrackList/NoTrack")
                         : "/org/cantora/track/" + std::to_string(now.index);
}

GVariant* emptyStrings() {
    // The result is a floating reference, taken over by the container or reply it is put into.
    return g_variant_new_strv(nullptr, 0);
}

// The song-describing part of what the player shows; the position alone changes nothing here.
bool sameSong(const NowPlaying& a, const NowPlaying& b) {
    // The index counts as well: the same song at another place has another track id, so its
    // metadata must be signalled again.
    return a.index == b.index && a.title == b.title && a.singer == b.singer && a.album == b.album &&
           a.coverFile == b.coverFile && a.lengthSeconds == b.lengthSeconds;
}

}  // namespace

MprisService::MprisService(PlayerRemote& remote, const std::string& busAddress)
    : m_remote(remote), m_context(g_main_context_new()) {
    // The objects are registered with this context as the thread's default, so that their
    // calls are dispatched only when pump() iterates it.
    g_main_context_push_thread_default(m_context);
    // The chain stops at the first failure. The name comes last so that a client that sees it
    // appear already finds the objects behind it.
    const bool online = connect(busAddress) && registerObjects() && ownName();
    g_main_context_pop_thread_default(m_context);
    // A connection may be open although registering or naming failed. Closing and clearing it
    // makes isOnline() false and turns pump() into a no-op.
    if (!online && m_connection) {
        g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
        g_clear_object(&m_connection);
    }
    // The state at construction is the baseline, so the first pump() signals only what has changed
    // since.
    m_signalled = m_remote.nowPlaying();
}

// The order matters: the objects go first so that no new call is directed at this instance, then
// the connection closes, and the context is drained and released last.
MprisService::~MprisService() {
    if (m_connection) {
        // A registration id of zero means that the object was never registered.
        if (m_rootRegistration) {
            g_dbus_connection_unregister_object(m_connection, m_rootRegistration);
        }
        if (m_playerRegistration) {
            g_dbus_connection_unregister_object(m_connection, m_playerRegistration);
        }
        // Closing the connection also gives up the bus name, so no separate release is needed.
        g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
        g_object_unref(m_connection);
    }
    // Callbacks already queued hold references to the context; they run nothing once it goes.
    while (g_main_context_iteration(m_context, FALSE)) {
    }
    g_main_context_unref(m_context);
}

// Opens the connection as an authenticating client and introduces it to the message bus, which a
// bus requires before other traffic. On failure the reason is logged and m_connection stays null.
bool MprisService::connect(const std::string& busAddress) {
    GError* error = nullptr;
    std::string address = busAddress;
    if (address.empty()) {
        // Only the bus the desktop session names: never one started on the side for this run.
        const char* session = g_getenv("DBUS_SESSION_BUS_ADDRESS");
        // An unset variable and an empty one are treated alike.
        if (!session || !*session) {
            engine::log("[mpris] no session bus: the media controls are off");
            return false;
        }
        address = session;
    }
    // A connection of our own, so that its calls come to our context and not to the process's
    // shared session connection.
    m_connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!m_connection) {
        engine::log("[mpris] cannot reach the session bus: %s", error ? error->message : "unknown");
        g_clear_error(&error);
        return false;
    }
    // Losing the bus must not end the process: the media controls are only an extra.
    g_dbus_connection_set_exit_on_close(m_connection, FALSE);
    return true;
}

// Registers both interfaces at the same object path with the same callbacks; `this` travels along
// as user data and comes back as `self`.
bool MprisService::registerObjects() {
    GError* error = nullptr;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, &error);
    if (!node) {
        engine::log("[mpris] %s", error ? error->message : "bad interface description");
        g_clear_error(&error);
        return false;
    }
    static const GDBusInterfaceVTable vtable = {
        &MprisService::methodCall, &MprisService::getProperty, nullptr, {}};
    m_rootRegistration = g_dbus_connection_register_object(
        m_connection, kObjectPath, g_dbus_node_info_lookup_interface(node, kRootInterface), &vtable, this,
        nullptr, &error);
    // The second registration runs only after the first succeeded, because a GError that is
    // already set must not be passed on to another call.
    if (m_rootRegistration) {
        m_playerRegistration = g_dbus_connection_register_object(
            m_connection, kObjectPath, g_dbus_node_info_lookup_interface(node, kPlayerInterface), &vtable,
            this, nullptr, &error);
    }
    // The registrations keep their own references to the interface descriptions, so the parsed
    // node can go now.
    g_dbus_node_info_unref(node);
    // Testing the player's id covers both steps, as it stays zero when the root interface failed.
    if (!m_playerRegistration) {
        engine::log("[mpris] cannot offer the player: %s", error ? error->message : "unknown");
        g_clear_error(&error);
        return false;
    }
    return true;
}

// Tries the names in turn and stores the one obtained in m_busName. For process 4321 the second is
// "org.mpris.MediaPlayer2.cantora.instance4321". The no-queue flag makes the bus refuse a taken
// name at once instead of putting us in line for it, so the loop can move on.
bool MprisService::ownName() {
    // The convention's own name first; a second run takes an instance name beside it.
    const std::string names[] = {kBusName, std::string(kBusName) + ".instance" + std::to_string(getpid())};
    for (const std::string& name : names) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", name.c_str(), 4u /* DBUS_NAME_FLAG_DO_NOT_QUEUE */),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        // A failed call is a problem with the bus and not with this name, so the other name is not
        // tried.
        if (!reply) {
            engine::log("[mpris] cannot take a bus name: %s", error ? error->message : "unknown");
            g_clear_error(&error);
            return false;
        }
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        g_variant_unref(reply);
        if (result == 1u /* primary owner */) {
            m_busName = name;
            return true;
        }
    }
    engine::log("[mpris] every bus name is taken");
    return false;
}

// Must be called regularly, since calls from the bus wait in the context until then.
void MprisService::pump() {
    if (!m_connection) {
        return;
    }
    // FALSE means no waiting: the loop ends as soon as nothing is ready, so an idle bus does not
    // hold up the caller. Signals come after the calls, so a change that a call makes visible at
    // once is told in the same round.
    while (g_main_context_iteration(m_context, FALSE)) {
    }
    signalChanges();
}

// Both interfaces share this callback, so the interface name decides. Each invocation must be
// answered exactly once, which is why the player branch returns before the reply below.
void MprisService::methodCall(GDBusConnection*, const char*, const char*, const char* interface,
                              const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                              void* self) {
    auto* service = static_cast<MprisService*>(self);
    if (g_strcmp0(interface, kPlayerInterface) == 0) {
        service->answerPlayer(method, parameters, invocation);
        return;
    }
    // Raise and Quit: the window is not raised from here and the run is not ended by a widget
    // (CanRaise and CanQuit say so).
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

// The branches only act on the remote; all of them meet at the single empty reply at the end. A
// request that is ignored therefore still gets an answer, and its caller does not wait for a
// timeout.
void MprisService::answerPlayer(const char* method, GVariant* parameters, GDBusMethodInvocation* invocation) {
    const std::string name = method;
    if (name == "Play") {
        m_remote.play();
    } else if (name == "Pause" || name == "Stop") {
        m_remote.pause();  // the player has no stop of its own: a stopped song is a paused one
    } else if (name == "PlayPause") {
        m_remote.playPause();
    } else if (name == "Next") {
        m_remote.next();
    } else if (name == "Previous") {
        m_remote.previous();
    } else if (name == "Seek") {
        // The offset is signed and relative to the current position, in microseconds.
        gint64 offset = 0;
        g_variant_get(parameters, "(x)", &offset);
        const NowPlaying now = m_remote.nowPlaying();
        // At 100 s of a 180 s song, an offset of +90 s gives 190 s and moves to the next song,
        // while -120 s gives -20 s and is clamped to 0 below. With a length of 0 the end is not
        // known, so the target is passed on as a plain seek.
        const gint64 target = now.positionSeconds * kMicrosecondsPerSecond + offset;
        // Past the end is the next song, as the convention has it.
        if (now.lengthSeconds > 0 && target >= now.lengthSeconds * kMicrosecondsPerSecond) {
            m_remote.next();
        } else {
            // The remote takes whole seconds, so the fraction is cut off: 12.9 s becomes 12.
            m_remote.seekTo(static_cast<int>(std::max<gint64>(target, 0) / kMicrosecondsPerSecond));
        }
    } else if (name == "SetPosition") {
        // The "&o" format borrows the string from `parameters`, so it is not freed here and is
        // valid only as long as they are.
        const gchar* track = nullptr;
        gint64 position = 0;
        g_variant_get(parameters, "(&ox)", &track, &position);
        // The id is compared with a fresh snapshot, so a request made for a song that has since
        // given way to another place in the list is dropped. A length of 0 lifts the upper limit,
        // and a position exactly at the end is still accepted.
        const NowPlaying now = m_remote.nowPlaying();
        // A position for another song than the current one, or outside it, is ignored.
        if (track == trackId(now) && position >= 0 &&
            (now.lengthSeconds == 0 || position <= now.lengthSeconds * kMicrosecondsPerSecond)) {
            m_remote.seekTo(static_cast<int>(position / kMicrosecondsPerSecond));
        }
    }
    // OpenUri: the player plays only what the screens put in its list.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* MprisService::getProperty(GDBusConnection*, const char*, const char*, const char* interface,
                                    const char* property, GError** error, void* self) {
    auto* service = static_cast<MprisService*>(self);
    GVariant* value = g_strcmp0(interface, kPlayerInterface) == 0 ? service->playerProperty(property)
                                                                  : service->rootProperty(property);
    // GDBus expects an error to be set whenever no value is returned, so a null from either
    // property method becomes an error reply here.
    if (!value) {
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    }
    return value;
}

// Returns null for a name it does not know; getProperty turns that into the error.
GVariant* MprisService::rootProperty(const std::string& name) const {
    if (name == "CanQuit" || name == "CanRaise" || name == "HasTrackList") {
        return g_variant_new_boolean(FALSE);
    }
    if (name == "Identity") {
        return g_variant_new_string(kIdentity);
    }
    // Both lists are empty to match OpenUri, which plays nothing.
    if (name == "SupportedUriSchemes" || name == "SupportedMimeTypes") {
        return emptyStrings();
    }
    return nullptr;
}

// Takes a new snapshot on each read, so the position is current even though its steady progress is
// never signalled.
GVariant* MprisService::playerProperty(const std::string& name) const {
    const NowPlaying now = m_remote.nowPlaying();
    const bool hasSong = now.index >= 0;
    if (name == "PlaybackStatus") {
        return g_variant_new_string(statusName(now.status));
    }
    if (name == "Metadata") {
        return metadata();
    }
    if (name == "Position") {
        return g_variant_new_int64(now.positionSeconds * kMicrosecondsPerSecond);
    }
    // Equal minimum and maximum rates tell controllers that the speed cannot be changed. The
    // volume is a constant too and does not come from the remote.
    if (name == "Rate" || name == "MinimumRate" || name == "MaximumRate" || name == "Volume") {
        return g_variant_new_double(1.0);
    }
    // These depend only on whether there is a current song, not on its place in the list: next is
    // offered on the last song as well. signalChanges sends the same five names, so the two lists
    // must stay in step.
    if (name == "CanGoNext" || name == "CanGoPrevious" || name == "CanPlay" || name == "CanPause" ||
        name == "CanSeek") {
        return g_variant_new_boolean(hasSong);
    }
    if (name == "CanControl") {
        return g_variant_new_boolean(TRUE);
    }
    return nullptr;
}

GVariant* MprisService::metadata() const {
    const NowPlaying now = m_remote.nowPlaying();
    GVariantBuilder entries;
    g_variant_builder_init(&entries, G_VARIANT_TYPE("a{sv}"));
    // The track id is present even without a song, where it is the "no track" path and the only
    // entry.
    g_variant_builder_add(&entries, "{sv}", "mpris:trackid", g_variant_new_object_path(trackId(now).c_str()));
    if (now.index >= 0) {
        g_variant_builder_add(&entries, "{sv}", "xesam:title", g_variant_new_string(now.title.c_str()));
        // The artist entry is a list of strings, so the one singer is wrapped in a null-terminated
        // array; -1 lets GLib count up to the null.
        const gchar* singers[] = {now.singer.c_str(), nullptr};
        g_variant_builder_add(&entries, "{sv}", "xesam:artist", g_variant_new_strv(singers, -1));
        g_variant_builder_add(&entries, "{sv}", "xesam:album", g_variant_new_string(now.album.c_str()));
        // An unknown length is left out instead of being shown as zero.
        if (now.lengthSeconds > 0) {
            g_variant_builder_add(&entries, "{sv}", "mpris:length",
                                  g_variant_new_int64(now.lengthSeconds * kMicrosecondsPerSecond));
        }
        if (!now.coverFile.empty()) {
            // The conversion gives null for a path that is not absolute, and the cover is then
            // left out. The returned string is ours to free, once the variant has copied it.
            gchar* uri = g_filename_to_uri(now.coverFile.c_str(), nullptr, nullptr);
            if (uri) {
                g_variant_builder_add(&entries, "{sv}", "mpris:artUrl", g_variant_new_string(uri));
                g_free(uri);
            }
        }
    }
    return g_variant_builder_end(&entries);
}

// Collects all differences into one PropertiesChanged signal, so a new song that also changes the
// status arrives as a single update.
void MprisService::signalChanges() {
    const NowPlaying now = m_remote.nowPlaying();
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    bool any = false;
    if (now.status != m_signalled.status) {
        g_variant_builder_add(&changed, "{sv}", "PlaybackStatus",
                              g_variant_new_string(statusName(now.status)));
        any = true;
    }
    if (!sameSong(now, m_signalled)) {
        g_variant_builder_add(&changed, "{sv}", "Metadata", metadata());
        const gboolean hasSong = now.index >= 0;
        // The abilities are sent with every song change, even when their values stay the same,
        // which spares comparing them separately.
        for (const char* ability : {"CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanSeek"}) {
            g_variant_builder_add(&changed, "{sv}", ability, g_variant_new_boolean(hasSong));
        }
        any = true;
    }
    // The position moves by itself and is read when wanted; a jump is told with Seeked.
    const bool jumped = sameSong(now, m_signalled) && (now.positionSeconds < m_signalled.positionSeconds ||
                                                       now.positionSeconds > m_signalled.positionSeconds + 2);
    // Replaced only now, because the comparisons above need the old snapshot. If 50 s was noted
    // last, 51 and 52 pass as normal progress, while 49 or 53 counts as a jump. A change of song
    // is never a jump, even though its position starts over.
    m_signalled = now;
    if (any) {
        // The null destination broadcasts the signal. The empty list at the end says that no
        // property was invalidated without its new value being sent.
        g_dbus_connection_emit_signal(
            m_connection, nullptr, kObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
            g_variant_new("(s@a{sv}@as)", kPlayerInterface, g_variant_builder_end(&changed), emptyStrings()),
            nullptr);
    } else {
        // A builder that is not ended has to be cleared to release what it holds.
        g_variant_builder_clear(&changed);
    }
    if (jumped) {
        g_dbus_connection_emit_signal(m_connection, nullptr, kObjectPath, kPlayerInterface, "Seeked",
                                      g_variant_new("(x)", now.positionSeconds * kMicrosecondsPerSecond),
                                      nullptr);
    }
    // The flush is asynchronous and without a callback, so the calling thread does not wait for
    // the bus.
    g_dbus_connection_flush(m_connection, nullptr, nullptr, nullptr);
}

}  // namespace desktop
