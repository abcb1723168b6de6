// The desktop program's command line: help on standard output, mistakes on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;
};

// Runs the built client with `arguments`, standard error sent to /dev/null or to standard output.
Outcome runClient(const std::string& arguments, bool keepErrors) {
    const std::string command = std::string(CANTORA_BINARY_DIR) + "/desktop/cantora " + arguments +
                                (keepErrors ? " 2>&1" : " 2>/dev/null");
    Outcome outcome;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return outcome;
    }
    char buffer[512];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        outcome.output.append(buffer, read);
    }
    const int status = ::pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

TEST(ClientCommandLineTest, HelpGoesToStandardOutput) {
    const Outcome help = runClient("--help", false);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("usage: cantora"), std::string::npos);
    EXPECT_NE(help.output.find("--push ACTION"), std::string::npos);
}

TEST(ClientCommandLineTest, AnUnknownOptionIsAnErrorOnStandardError) {
    EXPECT_EQ(runClient("--no-such-option", false).output, "");
    const Outcome error = runClient("--no-such-option", true);
    EXPECT_EQ(error.exitCode, 2);
    EXPECT_NE(error.output.find("unknown option --no-such-option"), std::string::npos);
}

}  // namespace
