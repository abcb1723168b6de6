/*
 * Covers the command line of the service and the fault switches it can set. ServiceOptions::parse
 * gives back either the options or nothing plus a text in its error argument, and both outcomes
 * are checked. Faults travel as pairs of name and value: parsing collects them and
 * FaultSwitches::apply puts them into force, so one test joins the two. The remaining tests drive
 * FaultSwitches alone through apply, the queries and describe.
 */
#include <gtest/gtest.h>

#include "ServiceOptions.h"
#include "http/FaultSwitches.h"

namespace service {
namespace {

// Ties the service's default host and port to the build-time address, so that changing one without
// the other fails here.
TEST(ServiceOptionsTest, DefaultsToTheLoopbackAddressCompiledIntoTheClient) {
    ServiceOptions options;
    EXPECT_EQ(CANTORA_SERVICE_DEFAULT_ADDRESS, options.host + ":" + std::to_string(options.port));
    // Searching backwards from position 0 can match at the very start or not at all, which makes
    // this a prefix test.
    EXPECT_EQ(0u, options.host.rfind("127.", 0)) << "the default stays on loopback";
    EXPECT_EQ(20, options.rateLimitRequests);
    EXPECT_EQ(30, options.sessionIdleDays);
    EXPECT_TRUE(options.faults.empty());
}

TEST(ServiceOptionsTest, ReadsEveryOption) {
    std::string error;
    // Besides plain values this takes the compound ones: 5/30 splits into 5 requests in 30
    // seconds, and port 0 is accepted although 65536 is refused below.
    std::optional<ServiceOptions> options =
        ServiceOptions::parse({"--port",    "0",      "--data", "/tmp/x",          "--seed",
                               "42",        "--host", "::1",    "--rate-limit",    "5/30",
                               "--latency", "250",    "--fail", "getNewAlbum=503", "--malformed",
                               "search",    "--drop", "login",  "--session-idle",  "7"},
                              error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(0, options->port);
    EXPECT_EQ("/tmp/x", options->dataDirectory);
    EXPECT_EQ(42u, options->seed);
    EXPECT_EQ("::1", options->host);
    EXPECT_EQ(5, options->rateLimitRequests);
    EXPECT_EQ(30, options->rateLimitSeconds);
    EXPECT_EQ(7, options->sessionIdleDays);
    FaultSwitches faults;
    // The pairs are replayed into real switches, which proves that the parser writes them in the
    // form apply accepts. The command line has getNewAlbum=503, while apply takes a colon between
    // operation and status.
    for (const auto& fault : options->faults) {
        EXPECT_TRUE(faults.apply(fault.first, fault.second)) << fault.first;
    }
    EXPECT_EQ(250, faults.latencyMilliseconds());
    // A missing status becomes 0 and fails the comparison, where reading an empty optional would
    // not be a plain failure.
    EXPECT_EQ(503, faults.statusFor("getNewAlbum").value_or(0));
    EXPECT_TRUE(faults.malformedFor("search"));
    EXPECT_TRUE(faults.dropFor("login"));
}

TEST(ServiceOptionsTest, RefusesWhatItCannotUse) {
    // Numbers out of range or not numeric, half a pair, a zero where at least one is needed, a
    // missing value and an unknown option.
    const std::vector<std::vector<std::string>> refused = {
        {"--port", "65536"},      {"--port", "x"},           {"--seed", "-1"}, {"--rate-limit", "5"},
        {"--rate-limit", "0/10"}, {"--fail", "getNewAlbum"}, {"--port"},       {"--colour", "blue"},
        {"--session-idle", "0"},  {"--session-idle", "x"},
    };
    for (const auto& arguments : refused) {
        std::string error;
        EXPECT_FALSE(ServiceOptions::parse(arguments, error)) << arguments[0];
        // A refusal must also say something, as the caller has no other account of what went
        // wrong.
        EXPECT_FALSE(error.empty()) << arguments[0];
    }
    struct MessageCase {
        std::vector<std::string> arguments;
        const char* saying;
    };
    // An unknown option at the end is reported as unknown and not as lacking a value, so the name
    // has to be checked before the value. The wildcard addresses must point to --allow-remote.
    const MessageCase messages[] = {
        {{"--colour"}, "unknown option --colour"},
        {{"--port", "0", "--colour"}, "unknown option --colour"},
        {{"--port"}, "missing value after --port"},
        {{"--host", "0.0.0.0"}, "--allow-remote"},
        {{"--host", "::"}, "--allow-remote"},
        {{"--host", "192.168.1.5"}, "not a loopback address"},
        {{"--host", "example.org"}, "not a loopback address"},
    };
    for (const MessageCase& c : messages) {
        std::string error;
        EXPECT_FALSE(ServiceOptions::parse(c.arguments, error)) << c.arguments.back();
        EXPECT_NE(std::string::npos, error.find(c.saying)) << c.arguments.back() << ": " << error;
    }
    // Loopback is more than one address: the whole 127 range counts, as do the IPv6 form and the
    // name localhost.
    for (const char* host : {"127.0.0.1", "127.1.2.3", "::1", "localhost"}) {
        std::string error;
        EXPECT_TRUE(ServiceOptions::parse({"--host", host}, error)) << host << ": " << error;
    }
    std::string error;
    std::optional<ServiceOptions> remote =
        ServiceOptions::parse({"--host", "0.0.0.0", "--allow-remote"}, error);
    ASSERT_TRUE(remote) << error;
    EXPECT_EQ("0.0.0.0", remote->host);
    EXPECT_NE(std::string::npos, ServiceOptions::usage().find("--allow-remote"));

    std::string help;
    // Help comes back the way an error does, with no options, and the usage text is in the error
    // argument.
    EXPECT_FALSE(ServiceOptions::parse({"--help"}, help));
    EXPECT_EQ(ServiceOptions::usage(), help);
}

TEST(FaultSwitchesTest, SwitchesApplyToTheirOperationOrToAllAndResetTogether) {
    FaultSwitches faults;
    EXPECT_FALSE(faults.statusFor("getNewAlbum"));
    EXPECT_FALSE(faults.malformedFor("getNewAlbum"));
    EXPECT_FALSE(faults.dropFor("getNewAlbum"));
    ASSERT_TRUE(faults.apply("status", "getNewAlbum:500"));
    // The star stands for any operation, so login is affected below without being named, while the
    // status set for getNewAlbum leaves getHotAlbum alone.
    ASSERT_TRUE(faults.apply("malformed", "*"));
    EXPECT_EQ(500, faults.statusFor("getNewAlbum").value_or(0));
    EXPECT_FALSE(faults.statusFor("getHotAlbum"));
    EXPECT_TRUE(faults.malformedFor("login"));
    EXPECT_EQ("getNewAlbum:500", faults.describe()["status"].asString());
    // One reset clears both kinds of switch. Its value is empty because it names no operation.
    ASSERT_TRUE(faults.apply("reset", ""));
    EXPECT_FALSE(faults.statusFor("getNewAlbum"));
    EXPECT_FALSE(faults.malformedFor("login"));
}

TEST(FaultSwitchesTest, RefusesSwitchesItDoesNotKnow) {
    FaultSwitches faults;
    // Values just outside a limit (-1, 60001, status 99), words in place of numbers, a status
    // without its operation or its code, and a switch that does not exist.
    for (const auto& bad : std::vector<std::pair<std::string, std::string>>{{"latency", "-1"},
                                                                            {"latency", "soon"},
                                                                            {"latency", "60001"},
                                                                            {"status", "getNewAlbum"},
                                                                            {"status", "getNewAlbum:99"},
                                                                            {"status", ":500"},
                                                                            {"pace", "-1"},
                                                                            {"pace", "fast"},
                                                                            {"explode", "1"}}) {
        EXPECT_FALSE(faults.apply(bad.first, bad.second)) << bad.first << "=" << bad.second;
    }
    // Refused values must leave no trace, so both numbers still read 0.
    EXPECT_EQ(0, faults.latencyMilliseconds());
    EXPECT_EQ(0, faults.streamBytesPerSecond());
}

TEST(FaultSwitchesTest, ThePaceOfStreamsIsSetDescribedAndReset) {
    FaultSwitches faults;
    ASSERT_TRUE(faults.apply("pace", "24000"));
    EXPECT_EQ(24000, faults.streamBytesPerSecond());
    // The pace is described as a JSON number, whereas a status is described as text in the form it
    // was applied.
    EXPECT_EQ(24000, faults.describe()["pace"].asInt());
    ASSERT_TRUE(faults.apply("reset", ""));
    // Zero is also the value before a pace is set, so a reset restores the initial state.
    EXPECT_EQ(0, faults.streamBytesPerSecond());
}

}  // namespace
}  // namespace service
