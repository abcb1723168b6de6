// The player on a session bus under the media player convention, end to end: a private bus
// that the test starts (never the user's), the desktop's media host playing the demo service's
// songs, and a small D-Bus client of the test that plays, pauses, skips, seeks and reads the
// metadata, as playerctl or the shell's media widget would. The space bar and the window title
// go through the desktop's front end and its input router.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PlayerFixture.h"
#include "desktop/frontend/HeadlessFrontEnd.h"
#include "desktop/frontend/InputRouter.h"
#include "desktop/remote/MprisService.h"
#include "desktop/remote/PlayerRemote.h"
#include "desktop/services/DesktopHostMethods.h"
#include "engine/ui/Label.h"
#include "host/JNIObject.h"
#include "screens/common/PlayActions.h"
#include "screens/tiles/DownloadPic.h"
#include "tests/support/ScratchDirectory.h"

// Drives the player over D-Bus as a desktop media widget would, with the real media host behind
// it. A call from BusClient goes out on the private bus, the frames it pumps let MprisService
// answer, and the effect is then read back from the player or from the service's properties.
// Client and service are pumped from the same test thread, so waits here keep running frames
// instead of blocking. The bus must be up before the service connects, and the service must be
// online before the client asks for it. `environ` is passed to the spawned daemon so that it
// inherits the test's environment.
extern char** environ;

namespace {

// MPRIS gives positions and lengths in microseconds, while the player counts whole seconds, so 3
// seconds become 3000000. The 64-bit type matters: in a 32-bit int the product would overflow from
// 2148 seconds on.
constexpr gint64 kMicroseconds = 1000000;

// A message bus of its own for the test: dbus-daemon on a socket in a scratch directory, from
// a configuration written there; ended, by its process id, when the test ends.
class PrivateBus {
public:
    // Failure is reported through an empty address and not by an exception: a pipe or spawn that
    // fails leaves m_address empty, which SetUp of the test checks.
    PrivateBus() : m_directory("cantora-private-bus") {
        const std::string config = (m_directory.path() / "bus.conf").string();
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before the daemon opens it. The policy has to allow owning names, or the service
        // could not claim its own on this bus.
        std::ofstream(config)
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type>"
               "<listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        // output[0] is the end the test reads and output[1] the end the daemon writes its address
        // to.
        int output[2];
        if (pipe(output) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions run in the child: its standard output becomes the pipe's write end, and
        // its copy of the read end is closed.
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        // Kept in a named string because argv holds a bare pointer into it until the spawn has
        // returned.
        const std::string configArgument = "--config-file=" + config;
        // With --nofork the daemon stays the direct child, so m_pid is the process to signal and
        // to reap. With --print-address it writes its address and a newline to standard output,
        // which is the line readLine waits for.
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(configArgument.c_str()),
                        const_cast<char*>("--nofork"), const_cast<char*>("--print-address"), nullptr};
        if (posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, argv, environ) != 0) {
            // A failed spawn leaves the id unspecified, so it is put back to the value the
            // destructor passes over.
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent's write end must be closed before reading. As long as it stays open, a daemon
        // that failed to start would not show as end of file, and readLine would wait out its ten
        // seconds.
        close(output[1]);
        m_address = readLine(output[0]);
        close(output[0]);
    }
    ~PrivateBus() {
        // The guard also matters for kill itself, where 0 or -1 would address a whole group of
        // processes. Waiting after the signal reaps the child and makes sure the daemon is gone
        // before m_directory, destroyed after this body, is cleaned up.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& address() const { return m_address; }

private:
    // Reads byte by byte up to the newline, which is dropped. At end of file, on a read error or
    // after ten seconds it returns what has arrived so far, possibly nothing.
    static std::string readLine(int fd) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{fd, POLLIN, 0};
            // Waiting in slices of 100 ms lets the loop look at the deadline again. A closed pipe
            // counts as ready, so it gets past this test and ends the loop at the read below.
            if (poll(&ready, 1, 100) <= 0) {
                continue;
            }
            char c = 0;
            if (read(fd, &c, 1) != 1 || c == '\n') {
                break;
            }
            line += c;
        }
        return line;
    }

    testsupport::ScratchDirectory m_directory;
    pid_t m_pid = -1;
    std::string m_address;
};

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// What a media widget does: calls on the player's object and reads its properties, and notes the
// properties that each change signal names. Replies are waited for while `pump` runs the frames
// that answer them.
class BusClient {
public:
    // The message bus flag makes GDBus introduce itself to the daemon and obtain a unique name,
    // which a plain peer connection would not do. Errors are not kept: a failed connection is
    // null, and connected() tells the test.
    BusClient(const std::string& address, std::function<void()> pump) : m_pump(std::move(pump)) {
        m_connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        if (m_connection) {
            // With a null sender the subscription accepts the signal from whoever emits it on this
            // object path. The callback runs when the main context is iterated, which call,
            // waitForSignal and runUntil do, and it gets `this`, so the subscription has to end
            // before the client does.
            m_subscription = g_dbus_connection_signal_subscribe(
                m_connection, nullptr, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                desktop::MprisService::kObjectPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &BusClient::changed,
                this, nullptr);
        }
    }
    ~BusClient() {
        if (m_connection) {
            g_dbus_connection_signal_unsubscribe(m_connection, m_subscription);
            g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
            g_object_unref(m_connection);
        }
    }
    bool connected() const { return m_connection != nullptr; }

    // The reply (owned by the caller), or null when none came.
    GVariant* call(const char* destination, const char* path, const char* interface, const char* method,
                   GVariant* parameters) {
        // Lives on this stack frame while the callback writes into it through a pointer. The
        // call's own timeout of 5 seconds is shorter than the loop's 10, so a call without an
        // answer completes with an error while the frame still exists.
        struct Reply {
            bool done = false;
            GVariant* value = nullptr;
        } reply;
        g_dbus_connection_call(
            m_connection, destination, path, interface, method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE,
            5000, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* answer = static_cast<Reply*>(data);
                // Null stands for a D-Bus error as well as for a timeout, so callers cannot tell
                // the two apart.
                answer->value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
                answer->done = true;
            },
            &reply);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A synchronous call would block the thread that has to pump the service, and the reply
        // would not come. The pump lets the service answer, and the iteration, which does not
        // block, then delivers the reply to the callback.
        while (!reply.done && std::chrono::steady_clock::now() < deadline) {
            m_pump();
            g_main_context_iteration(nullptr, FALSE);
        }
        return reply.value;
    }
    // True means that the method was answered without an error, not that it had an effect, so the
    // tests check the player's state afterwards.
    bool player(const char* method, GVariant* parameters = nullptr) {
        GVariant* reply = call(desktop::MprisService::kBusName, desktop::MprisService::kObjectPath,
                               "org.mpris.MediaPlayer2.Player", method, parameters);
        if (reply) {
            g_variant_unref(reply);
        }
        return reply != nullptr;
    }
    // The property's value (owned by the caller), or null.
    GVariant* property(const char* interface, const char* name) {
        GVariant* reply =
            call(desktop::MprisService::kBusName, desktop::MprisService::kObjectPath,
                 "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", interface, name));
        if (!reply) {
            return nullptr;
        }
        GVariant* value = nullptr;
        // Unpacking "v" yields a new reference to the inner value, so it outlives the reply
        // released on the next line.
        g_variant_get(reply, "(v)", &value);
        g_variant_unref(reply);
        return value;
    }
    std::string status() {
        GVariant* value = property("org.mpris.MediaPlayer2.Player", "PlaybackStatus");
        // The text is copied into the string before the value is released, since GLib's pointer
        // leads into the value. A property that could not be read gives "".
        std::string text = value ? g_variant_get_string(value, nullptr) : "";
        if (value) {
            g_variant_unref(value);
        }
        return text;
    }
    // One metadata entry as text ("" when missing): strings, the first of a string list,
    // object paths and numbers.
    std::string metadata(const char* key) {
        GVariant* all = property("org.mpris.MediaPlayer2.Player", "Metadata");
        if (!all) {
            return "";
        }
        std::string text;
        // Without an expected type the lookup accepts an entry of whatever type and hands it out
        // unboxed, and the branches below sort it. A type that none of them handles also ends as
        // "".
        if (GVariant* entry = g_variant_lookup_value(all, key, nullptr)) {
            if (g_variant_is_of_type(entry, G_VARIANT_TYPE_STRING) ||
                g_variant_is_of_type(entry, G_VARIANT_TYPE_OBJECT_PATH)) {
                text = g_variant_get_string(entry, nullptr);
            } else if (g_variant_is_of_type(entry, G_VARIANT_TYPE_STRING_ARRAY) &&
                       g_variant_n_children(entry) > 0) {
                // MPRIS gives artists as a list of strings; the first one is enough to compare
                // with a song's singer name.
                GVariant* first = g_variant_get_child_value(entry, 0);
                text = g_variant_get_string(first, nullptr);
                g_variant_unref(first);
            } else if (g_variant_is_of_type(entry, G_VARIANT_TYPE_INT64)) {
                text = std::to_string(g_variant_get_int64(entry));
            }
            g_variant_unref(entry);
        }
        g_variant_unref(all);
        return text;
    }
    // Waits, running frames, until a change signal has named the property; then forgets what
    // was signalled so far.
    bool waitForSignal(const std::string& property) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Names noted by earlier frames count too, so a signal that came before this call ends the
        // wait at once.
        while (!contains(m_signalled, property) && std::chrono::steady_clock::now() < deadline) {
            m_pump();
            g_main_context_iteration(nullptr, FALSE);
        }
        // The list is emptied whether or not the name was found, and for all properties together,
        // so the next wait needs a signal that arrives after this one.
        return contains(std::exchange(m_signalled, {}), property);
    }

private:
    static void changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer self) {
        // The signal carries the interface name, the dictionary of changed properties and a list
        // of invalidated ones; child 1 is the dictionary.
        GVariant* properties = g_variant_get_child_value(parameters, 1);
        GVariantIter iter;
        g_variant_iter_init(&iter, properties);
        const gchar* name = nullptr;
        GVariant* value = nullptr;
        // "&s" lends a pointer into the dictionary, so the name is copied on being pushed, while
        // "v" hands over a reference that has to be released in each round.
        while (g_variant_iter_next(&iter, "{&sv}", &name, &value)) {
            static_cast<BusClient*>(self)->m_signalled.push_back(name);
            g_variant_unref(value);
        }
        g_variant_unref(properties);
    }

    std::function<void()> m_pump;
    GDBusConnection* m_connection = nullptr;
    unsigned m_subscription = 0;
    std::vector<std::string> m_signalled;
};

// The host methods require somewhere to send a quit request; this one ignores it, so the test
// process keeps running.
class NoExit : public desktop::ApplicationExit {
public:
    void requestExit() override {}
};

class PlayerMprisTest : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
        methods =
            std::make_unique<desktop::DesktopHostMethods>(desktop::DesktopHostMethods::Settings{}, noExit);
        buildPlayer();
        mpris = std::make_unique<desktop::MprisService>(remote, bus.address());
        // Checked before the client exists, because the client's calls are addressed to the name
        // the service holds.
        ASSERT_TRUE(mpris->isOnline());
        client = std::make_unique<BusClient>(bus.address(), [this] { frame(); });
        ASSERT_TRUE(client->connected());
    }
    void TearDown() override {
        // The client goes first because its pump calls frame(), which uses both the service and
        // the host methods. The base fixture is taken down last. Resetting a pointer that SetUp
        // did not get to fill does nothing.
        client.reset();
        mpris.reset();
        methods.reset();
        PlayerFixture::TearDown();
    }

    // One frame as the desktop host runs it, in real time.
    void frame() {
        // The order within a frame matters: the host is updated, then the engine steps, and the
        // service is pumped last, so it works with the state this frame has left behind.
        methods->update();
        director()->step(kFrame);
        mpris->pump();
        // Songs play against the wall clock, so frames are spaced out and the waits do not spin
        // through the processor.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    bool runUntil(const std::function<bool()>& done, double wallSeconds = 30) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        // The condition is tested before the clock, so one that already holds runs no frame. It
        // may itself call the client, which runs further frames while it waits for a reply.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            frame();
            g_main_context_iteration(nullptr, FALSE);
        }
        return true;
    }
    // A seek can be under way while the state is still playing; without the second condition a
    // wait after SetPosition could end before the new position is reached.
    bool playing() const { return player->getState() == PlayerUIInfo::kPlaying && !player->isSeeking(); }
    // Playing that song, with its display up: the maximised label starts with its place.
    bool playingSong(int index) {
        // Places count from 1 with two digits: index 0 gives "01-" and index 9 gives "10-".
        // Searching backwards from position 0 can match at the start only, which makes it a prefix
        // test.
        const std::string place = (index < 9 ? "0" : "") + std::to_string(index + 1) + "-";
        return playing() && session().getNowPlayingSongID() == index &&
               label("maxSongName")->getString().rfind(place, 0) == 0;
    }

    // Declared ahead of the service and the client so that it is started before them and destroyed
    // after them.
    PrivateBus bus;
    NoExit noExit;
    std::unique_ptr<desktop::DesktopHostMethods> methods;
    desktop::PlayerRemote remote;
    std::unique_ptr<desktop::MprisService> mpris;
    std::unique_ptr<BusClient> client;
};

TEST_F(PlayerMprisTest, AMediaWidgetPlaysPausesSkipsAndReadsTheSong) {
    EXPECT_EQ(mpris->busName(), desktop::MprisService::kBusName);
    EXPECT_EQ(client->status(), "Stopped");
    EXPECT_EQ(client->metadata("mpris:trackid"), "/org/mpris/MediaPlayer2/TrackList/NoTrack");

    const std::vector<NowPlayingListData> songs = serviceSongs(3);
    ASSERT_TRUE(PlayActions::playAll(songs));
    ASSERT_TRUE(runUntil([&] { return playingSong(0); }));
    // Polled, since the display may show the song before the service reports it. The checks that
    // follow rely on the title having arrived.
    ASSERT_TRUE(runUntil([&] { return client->metadata("xesam:title") == songs[0].songName; }));
    EXPECT_EQ(client->status(), "Playing");
    EXPECT_EQ(client->metadata("xesam:artist"), songs[0].singerName);
    EXPECT_EQ(client->metadata("xesam:album"), songs[0].albumName);
    EXPECT_EQ(client->metadata("mpris:trackid"), "/org/cantora/track/0");
    // Numbers come back from metadata() as decimal text, so a song of 3 seconds is compared as
    // "3000000".
    EXPECT_EQ(client->metadata("mpris:length"), std::to_string(player->getDuration() * kMicroseconds));
    EXPECT_TRUE(client->waitForSignal("Metadata"));

    // The bar fetches the album's cover; once it is on disk it is the song's picture.
    session().resumeDownloadQueue();  // as a screen on the stage does
    ASSERT_TRUE(runUntil([&] { return !player->cdArt()->getShownFile().empty(); }));
    ASSERT_TRUE(runUntil([&] { return !client->metadata("mpris:artUrl").empty(); }));
    // Turns the file URI back into a path, undoing its percent escapes; it gives null when the
    // address is not a local file. The result belongs to the test and is freed below.
    gchar* cover = g_filename_from_uri(client->metadata("mpris:artUrl").c_str(), nullptr, nullptr);
    ASSERT_TRUE(cover);
    // The shown file may be a relative path, so it is made absolute and normalised before the two
    // are compared.
    EXPECT_EQ(std::filesystem::path(cover),
              std::filesystem::absolute(player->cdArt()->getShownFile()).lexically_normal());
    g_free(cover);

    ASSERT_TRUE(client->player("Pause"));
    ASSERT_TRUE(runUntil([&] { return player->getState() == PlayerUIInfo::kPaused; }));
    EXPECT_EQ(client->status(), "Paused");
    EXPECT_TRUE(client->waitForSignal("PlaybackStatus"));
    ASSERT_TRUE(client->player("Pause")) << "a second pause changes nothing";
    ASSERT_TRUE(client->player("Play"));
    ASSERT_TRUE(runUntil([&] { return playingSong(0); }));
    // The wait after the pause has cleared the noted names, so this one needs the signal caused by
    // playing again.
    EXPECT_TRUE(client->waitForSignal("PlaybackStatus"));

    ASSERT_TRUE(client->player("Next"));
    ASSERT_TRUE(runUntil([&] { return playingSong(1); }));
    ASSERT_TRUE(runUntil([&] { return client->metadata("xesam:title") == songs[1].songName; }));
    // The track id ends in the song's index in the now-playing list, which is how SetPosition can
    // tell songs apart.
    EXPECT_EQ(client->metadata("mpris:trackid"), "/org/cantora/track/1");
    ASSERT_TRUE(client->player("Previous"));
    ASSERT_TRUE(runUntil([&] { return playingSong(0); }));

    ASSERT_TRUE(client->player("PlayPause"));
    ASSERT_TRUE(runUntil([&] { return player->getState() == PlayerUIInfo::kPaused; }));
    ASSERT_TRUE(client->player("PlayPause"));
    ASSERT_TRUE(runUntil([&] { return playingSong(0); }));
}

TEST_F(PlayerMprisTest, SetPositionAndSeekLandInTheSongAndAnotherSongsPositionIsIgnored) {
    ASSERT_TRUE(PlayActions::playAll(serviceSongs(2)));
    // At least 3 seconds put the target at 1 or later, away from the start, and still leave two
    // seconds to play before the song would end.
    ASSERT_TRUE(runUntil([&] { return playingSong(0) && player->getDuration() >= 3; }));
    const int target = player->getDuration() - 2;

    ASSERT_TRUE(client->player(
        "SetPosition", g_variant_new("(ox)", "/org/cantora/track/1", gint64(target) * kMicroseconds)));
    // Can be checked without waiting, because the call has been answered by now. The ignored
    // request still gets a normal reply, not an error.
    EXPECT_FALSE(player->isSeeking()) << "not the current song";

    ASSERT_TRUE(client->player(
        "SetPosition", g_variant_new("(ox)", "/org/cantora/track/0", gint64(target) * kMicroseconds)));
    EXPECT_TRUE(player->isSeeking());
    ASSERT_TRUE(runUntil([&] { return playing(); }));
    // The song plays on after the seek and positions are whole seconds, hence the tolerance of
    // one.
    EXPECT_NEAR(syncEndTimeJNI(), target, 1);

    // Seek takes an offset from the current position, here 60 seconds back, which is more than has
    // been played.
    ASSERT_TRUE(client->player("Seek", g_variant_new("(x)", gint64(-60) * kMicroseconds)));
    ASSERT_TRUE(runUntil([&] { return playing(); }));
    EXPECT_LE(syncEndTimeJNI(), 1) << "back to the start, not before it";
}

TEST_F(PlayerMprisTest, ASecondPlayerOnTheBusTakesAnInstanceName) {
    desktop::PlayerRemote other;
    // SetUp's service already holds the plain name, so this one has to fall back. For process 4242
    // the name would end in ".instance4242".
    desktop::MprisService second(other, bus.address());
    ASSERT_TRUE(second.isOnline());
    EXPECT_EQ(second.busName(),
              std::string(desktop::MprisService::kBusName) + ".instance" + std::to_string(getpid()));
}

TEST_F(PlayerMprisTest, TheSpaceBarPlaysAndPausesOutsideAnEditBoxAndTheTitleNamesTheSong) {
    desktop::HeadlessFrontEnd frontEnd;
    desktop::AppLifecycle lifecycle;
    desktop::InputRouter router(lifecycle);
    // The same remote serves the bus and the keyboard, so both control one player.
    router.setPlayPauseListener(&remote);
    // Injecting only queues the event; pumping hands it to the router, which passes it on to the
    // listener.
    auto press = [&](desktop::FrontEndEvent event) {
        frontEnd.inject(event);
        frontEnd.pumpEvents(router);
    };
    EXPECT_EQ(desktop::PlayerRemote::windowTitle(remote.nowPlaying()), "Cantora");

    const std::vector<NowPlayingListData> songs = serviceSongs(1);
    ASSERT_TRUE(PlayActions::playAll(songs));
    ASSERT_TRUE(runUntil([&] { return playingSong(0); }));
    EXPECT_EQ(desktop::PlayerRemote::windowTitle(remote.nowPlaying()),
              songs[0].songName + " \u2014 " + songs[0].singerName + " \u00b7 Cantora");

    press(desktop::FrontEndEvent::key(desktop::FrontEndEvent::Kind::PlayPause));
    ASSERT_TRUE(runUntil([&] { return player->getState() == PlayerUIInfo::kPaused; }));
    // The same event as before: whether it pauses or plays depends on the state the player is in.
    press(desktop::FrontEndEvent::key(desktop::FrontEndEvent::Kind::PlayPause));
    ASSERT_TRUE(runUntil([&] { return playingSong(0); }));
}

}  // namespace
