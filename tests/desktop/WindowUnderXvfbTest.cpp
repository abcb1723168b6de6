// The real program in a real window: an X server of its own (Xvfb), the SDL window, a click
// through SDL's event queue on a layout's button, and a screenshot read back from the window.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProbeResources.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/TestPictures.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program with the given environment additions; stderr goes to `errorLog`.
// A descriptor made without close-on-exec is inherited; `closeFd` is closed in the child.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
            const std::string& errorLog, int closeFd = -1) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment(extraEnvironment);
    for (char** entry = environ; *entry; ++entry) {
        environment.emplace_back(*entry);
    }
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (closeFd >= 0) {
        posix_spawn_file_actions_addclose(&actions, closeFd);
    }
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the child, at most `limit`; a child still running then is killed. -1 on timeout.
int waitForExit(pid_t pid, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An X server of this test's own on a display number it picks itself, stopped by its pid.
class XvfbServer {
public:
    bool start(const std::string& errorLog) {
        int fds[2];
        if (::pipe(fds) != 0) {
            return false;
        }
        m_pid = spawn(
            {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x1100x24", "-nolisten", "tcp"},
            {}, errorLog, fds[0]);
        ::close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd reader{fds[0], POLLIN, 0};
        while (m_pid > 0 && ::poll(&reader, 1, 15000) > 0) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') {
                break;
            }
            number += c;
        }
        ::close(fds[0]);
        m_display = number.empty() ? "" : ":" + number;
        return !m_display.empty();
    }
    ~XvfbServer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            waitForExit(m_pid, std::chrono::seconds(10));
        }
    }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

std::string readAll(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WindowUnderXvfbTest, RealWindowTakesAClickAndShowsTheFrame) {
    const testsupport::ScratchDirectory scratch("cantora-xvfb");
    const fs::path& directory = scratch.path();
    fs::create_directories(directory / "writable");
    writeProbeResources(directory);
    std::ofstream(directory / "click.script")
        << "wait 0.2\ntap 160 130\nwait 0.2\nscreenshot " << (directory / "window.png").string() << "\n";

    XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start((directory / "xvfb.log").string())) << readAll(directory / "xvfb.log");

    pid_t client =
        spawn({std::string(CANTORA_BINARY_DIR) + "/desktop/cantora", "--layout", "Probe.xml", "--resources",
               directory.string(), "--script", (directory / "click.script").string()},
              {"DISPLAY=" + xvfb.display(), "CANTORA_WRITABLE_PATH=" + (directory / "writable").string(),
               // A window run offers its media controls on the session bus: never the user's.
               "SDL_AUDIODRIVER=dummy", "DBUS_SESSION_BUS_ADDRESS="},
              (directory / "client.log").string());
    ASSERT_GT(client, 0);
    int exitCode = waitForExit(client, std::chrono::seconds(90));
    std::string log = readAll(directory / "client.log");
    ASSERT_EQ(exitCode, 0) << log;
    EXPECT_NE(log.find("[layout] OnClick okButton"), std::string::npos) << log;

    cairo_surface_t* shot = cairo_image_surface_create_from_png((directory / "window.png").c_str());
    ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(shot), 640);
    EXPECT_EQ(cairo_image_surface_get_height(shot), 960);
    // The button's orange at design (160, 130), frame pixel (160, 830); black elsewhere.
    auto pixel = [&](int x, int y) { return testsupport::pixelAt(shot, x, y) & 0xFFFFFF; };
    uint32_t button = pixel(160, 830);
    EXPECT_EQ(button >> 16, 0xFFu);
    EXPECT_NEAR(static_cast<int>((button >> 8) & 0xFF), 0x80, 2);
    EXPECT_EQ(button & 0xFF, 0u);
    EXPECT_EQ(pixel(600, 50), 0x000000u);
    cairo_surface_destroy(shot);
}

}  // namespace
