// Requests to the running service do not wait for each other: a catalogue read is answered while
// sign-ins are in progress and while slow clients hold connections open.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "CatalogueService.h"
#include "ServiceTestData.h"

namespace service {
namespace {

using testing::TestDataDirectory;

const char* const kCatalogueRead = "/api.do?act=getNewAlbum&albumlang=zh&limitcount=5";
const char* const kWrongSignIn = "/v1/login/?servicecode=cantora&account=demo%40cantora.test&password=wrong";
// How long the test waits for something that happens at once when requests run side by side; it
// bounds a failing run, it is no measure of speed.
constexpr std::chrono::seconds kPatience(30);

// A clock that holds its first `held` callers until released. Every sign-in reads the clock as it
// starts (its request is counted against the rate limit), so the test can keep several sign-ins in
// progress for as long as it likes and see how many are in progress at once.
class HoldingClock {
public:
    explicit HoldingClock(int held) : m_toHold(held) {}

    Clock clock() {
        return [this] {
            std::unique_lock<std::mutex> lock(m_lock);
            if (m_toHold > 0) {
                --m_toHold;
                ++m_holding;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_released; });
                --m_holding;
            }
            return int64_t{1700000000000};
        };
    }

    // True once `count` callers are held at the same time; false when that does not happen in time.
    bool waitUntilHolding(int count) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kPatience, [&] { return m_holding >= count; });
    }

    void release() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_toHold;
    int m_holding = 0;
    bool m_released = false;
};

std::unique_ptr<httplib::Client> clientFor(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_read_timeout(kPatience.count(), 0);
    return client;
}

ServiceOptions optionsFor(const TestDataDirectory& directory) {
    ServiceOptions options;
    options.port = 0;
    options.dataDirectory = directory.path();
    options.rateLimitRequests = 1000;
    return options;
}

TEST(ConcurrentRequestsTest, ACatalogueReadIsAnsweredWhileSignInsAreInProgress) {
    constexpr int kSignIns = 4;
    TestDataDirectory directory;
    HoldingClock clock(kSignIns);
    CatalogueService service(optionsFor(directory), clock.clock());
    int port = service.start();

    std::vector<std::string> signInAnswers(kSignIns);
    std::vector<std::thread> signIns;
    for (int i = 0; i < kSignIns; ++i) {
        signIns.emplace_back([&, i] {
            httplib::Result result = clientFor(port)->Get(kWrongSignIn);
            signInAnswers[i] = result ? result->body : "no answer";
        });
    }
    bool allInProgress = clock.waitUntilHolding(kSignIns);
    bool readAnswered = false;
    if (allInProgress) {
        httplib::Result read = clientFor(port)->Get(kCatalogueRead);
        readAnswered = read && read->status == 200;
    }
    clock.release();
    for (std::thread& signIn : signIns) {
        signIn.join();
    }

    EXPECT_TRUE(allInProgress) << "the sign-ins did not run side by side";
    EXPECT_TRUE(readAnswered) << "the catalogue read waited for the sign-ins";
    for (const std::string& answer : signInAnswers) {
        EXPECT_NE(std::string::npos, answer.find("\"0071002\"")) << answer;
    }
}

// A connection that has sent part of a request's headers and then goes quiet.
class SlowClient {
public:
    explicit SlowClient(int port) : m_socket(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const std::string start = std::string("GET ") + kCatalogueRead + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        m_connected = m_connected &&
                      send(m_socket, start.data(), start.size(), 0) == static_cast<ssize_t>(start.size());
    }
    SlowClient(const SlowClient&) = delete;
    SlowClient& operator=(const SlowClient&) = delete;
    ~SlowClient() { close(m_socket); }

    // Connected, and the server has neither answered nor closed the connection.
    bool isWaiting() const {
        char byte;
        return m_connected && recv(m_socket, &byte, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN;
    }

private:
    int m_socket;
    bool m_connected;
};

TEST(ConcurrentRequestsTest, ANormalRequestIsAnsweredWhileSlowClientsHoldConnections) {
    constexpr int kSlowClients = 20;
    TestDataDirectory directory;
    CatalogueService service(optionsFor(directory));
    int port = service.start();
    std::vector<std::unique_ptr<SlowClient>> slowClients;
    for (int i = 0; i < kSlowClients; ++i) {
        slowClients.push_back(std::make_unique<SlowClient>(port));
    }

    httplib::Result read = clientFor(port)->Get(kCatalogueRead);
    EXPECT_TRUE(read && read->status == 200);
    // Had the request waited for a serving thread, it would have had one only once the server gave
    // up on slow clients; they are all still connected, so it was served beside them.
    for (const auto& slowClient : slowClients) {
        EXPECT_TRUE(slowClient->isWaiting());
    }
}

}  // namespace
}  // namespace service
