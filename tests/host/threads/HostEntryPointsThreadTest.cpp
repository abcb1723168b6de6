/*
 * Drives the host's entry points from threads of their own while the test's thread plays the
 * engine and steps the director. A report made on a host thread is queued and reaches its
 * registered receiver during a later step, on the stepping thread. The first test checks thread,
 * order and completeness with a fixed receiver; the second replaces the receiver in every round
 * while reports keep coming. Callbacks, token receiver and director are process-wide, so the
 * fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "host/HostCallbacks.h"
#include "host/HostEntryPoints.h"
#include "host/JNIObject.h"

namespace {

// Records each delivery and the thread it arrived on.
class PlayerReceiver : public engine::Ref {
public:
    void onTime(int seconds) {
        times.push_back(seconds);
        threads.push_back(std::this_thread::get_id());
    }
    void onPrepared(int first, int second) {
        prepared.emplace_back(first, second);
        threads.push_back(std::this_thread::get_id());
    }
    void onVolume(int volume) {
        volumes.push_back(volume);
        threads.push_back(std::this_thread::get_id());
    }

    std::vector<int> times;
    std::vector<std::pair<int, int>> prepared;
    std::vector<int> volumes;
    // Shared by all three slots and filled without a lock, which holds as long as deliveries
    // arrive on the engine thread, the very thing the test checks.
    std::vector<std::thread::id> threads;
};

// Counts the volumes it receives into the test's tally and checks the thread they arrive on.
class VolumeCounter : public engine::Ref {
public:
    VolumeCounter(int* tally, std::thread::id engineThread) : m_tally(tally), m_engineThread(engineThread) {}
    void onVolume(int) {
        EXPECT_EQ(std::this_thread::get_id(), m_engineThread);
        // A plain int is enough because the engine thread does both the counting and the reading.
        ++*m_tally;
    }

private:
    int* m_tally;  // owned by the test
    std::thread::id m_engineThread;
};

class HostEntryPointsThreadTest : public ::testing::Test {
protected:
    void TearDown() override {
        HostCallbacks::getInstance().clear();
        HostEntryPoints::setPushTokenReceiver(nullptr);
        engine::Director::getInstance()->reset();
    }
};

TEST_F(HostEntryPointsThreadTest, CallsFromHostThreadsReachTheirTargetsOnTheEngineThread) {
    auto player = engine::RefPtr<PlayerReceiver>::adopt(new PlayerReceiver());
    setMediaPlayerPreparedDoneCallbackJNI(player.get(), &PlayerReceiver::onPrepared, &PlayerReceiver::onTime);
    getNowVolumeJNI(player.get(), &PlayerReceiver::onVolume);
    std::vector<std::string> tokens;
    std::vector<std::thread::id> tokenThreads;
    HostEntryPoints::setPushTokenReceiver([&](const std::string& token) {
        tokens.push_back(token);
        tokenThreads.push_back(std::this_thread::get_id());
    });

    // Two host threads report while the engine thread keeps stepping frames.
    constexpr int kReports = 200;
    std::thread mediaThread([] {
        HostEntryPoints::nativeMediaPlayerPreparedDone(1, 180000);
        // Each value equals its position in the sequence, so the receiver's list shows lost,
        // doubled and reordered reports alike.
        for (int index = 0; index < kReports; ++index) {
            HostEntryPoints::nativeMediaCurrentTime(index);
        }
    });
    std::thread systemThread([] {
        for (int index = 0; index < kReports; ++index) {
            HostEntryPoints::nativeGetVolume(index % 16);
        }
        HostEntryPoints::nativePushNotificationObtainDeviceToken("token-1");
    });
    engine::Director* director = engine::Director::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The deadline turns a lost report into a failed expectation instead of an endless loop. The
    // prepared report needs no condition of its own, since the media thread sends it ahead of its
    // times.
    while ((player->times.size() < kReports || player->volumes.size() < kReports || tokens.empty()) &&
           std::chrono::steady_clock::now() < deadline) {
        director->step(1.0f / 60);
        std::this_thread::yield();
    }
    mediaThread.join();
    systemThread.join();
    director->step(1.0f / 60);

    const std::thread::id engineThread = std::this_thread::get_id();
    for (std::thread::id thread : player->threads) {
        ASSERT_EQ(thread, engineThread);
    }
    // Comparing with a one-element list checks the number of token deliveries and their thread
    // together.
    EXPECT_EQ(tokenThreads, std::vector<std::thread::id>{engineThread});
    EXPECT_EQ(player->prepared, (std::vector<std::pair<int, int>>{{1, 180000}}));
    ASSERT_EQ(player->times.size(), static_cast<size_t>(kReports));
    for (int index = 0; index < kReports; ++index) {
        ASSERT_EQ(player->times[index], index) << "reports of one thread keep their order";
    }
    EXPECT_EQ(player->volumes.size(), static_cast<size_t>(kReports));
}

TEST_F(HostEntryPointsThreadTest, ReceiversMayComeAndGoWhileTheHostReports) {
    constexpr int kReports = 2000;
    // Written by the host thread and read by the engine loop, hence atomic.
    std::atomic<bool> hostDone{false};
    std::thread systemThread([&hostDone] {
        for (int index = 0; index < kReports; ++index) {
            HostEntryPoints::nativeGetVolume(index % 16);
        }
        hostDone = true;
    });
    // Each round registers a new receiver and frees the one before while answers taken for it
    // may still be queued.
    engine::Director* director = engine::Director::getInstance();
    int tally = 0;
    engine::RefPtr<VolumeCounter> receiver;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // At least one round, so that a receiver stands even when the host finishes before the first.
    do {
        // The assignment lets go of the previous receiver before the new one is registered, so for
        // a moment the host thread reports while the registration still dates from the old one.
        receiver =
            engine::RefPtr<VolumeCounter>::adopt(new VolumeCounter(&tally, std::this_thread::get_id()));
        getNowVolumeJNI(receiver.get(), &VolumeCounter::onVolume);
        director->step(1.0f / 60);
        std::this_thread::yield();
    } while (!hostDone && std::chrono::steady_clock::now() < deadline);
    systemThread.join();
    director->step(1.0f / 60);
    // Reports for a replaced receiver may be lost, so the tally can fall short of 2000, but no
    // report may count twice.
    EXPECT_LE(tally, kReports);
    const int before = tally;
    HostEntryPoints::nativeGetVolume(1);
    director->step(1.0f / 60);
    EXPECT_EQ(tally, before + 1) << "the receiver registered last still answers";
}

}  // namespace
