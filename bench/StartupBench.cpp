// Start-up of the whole client on a warm cache, from the application object's creation to the
// first drawn frame that shows the main scene, beside the floor that the 0.2 s pump and the
// sign-in set: the same requests (guest sign-in, then the hot albums and the event list) sent
// alone through the same API helpers and stepped the same way (target: within 1.2x). Both run
// against the demo service on a loopback port with frames of 1/60 s paced in real time, as the
// desktop host paces them, so that the pump's ticks and the network's answers keep their real
// proportions; the figure is wall time. The ratio of the medians is printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "ServiceTestData.h"
#include "bench/support/RatioReporter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Keystore.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "framework/ApiAuthTaskHelper.h"
#include "framework/ApiMusicTaskHelper.h"
#include "framework/FHttpClient.h"
#include "host/FDeviceInfo.h"
#include "screens/main/HelloWorld.h"
#include "screens/start/Application.h"
#include "session/DataManager.h"
#include "tests/screens/support/ClientState.h"
#include "tests/support/JniHelperTestHost.h"
#include "tests/support/ScratchDirectory.h"

namespace {

constexpr float kFrame = 1.0f / 60;
// Frames step as fast as they go, so a bound in frames says nothing: past this much wall time
// something is wrong.
constexpr std::chrono::seconds kGiveUpAfter(30);

bool pastDeadline(std::chrono::steady_clock::time_point start) {
    return std::chrono::steady_clock::now() - start > kGiveUpAfter;
}

engine::Director* director() {
    return engine::Director::getInstance();
}

// Steps the engine one frame and waits for the frame's end in real time.
class PacedFrames {
public:
    void step() {
        director()->step(kFrame);
        m_next += std::chrono::microseconds(static_cast<long>(kFrame * 1e6));
        std::this_thread::sleep_until(m_next);
    }

private:
    std::chrono::steady_clock::time_point m_next = std::chrono::steady_clock::now();
};

// The demo service on a loopback port reached through the proxy setting, the build's resources,
// a writable directory kept for the whole run (so that the response cache is warm after the
// first start) and a host answering every host method neutrally.
class StartupWorld {
public:
    StartupWorld() {
        engine::FileUtils::getInstance()->setWritablePathForTesting(m_writable.path().string());
        engine::FileUtils::getInstance()->setResourceRoot(CANTORA_RESOURCE_DIR);
        FDeviceInfo::g_strAppVersion = "1.0.0";
        FDeviceInfo::g_strUserAgent = "CantoraStartupBench/1.0";
        FDeviceInfo::g_strImei = "imei-startup-bench";
        director()->setFrameSize(engine::Size(640, 960));
        screentest::defineNeutralHostMethods(m_host);
    }
    ~StartupWorld() {
        FHttpClient::getInstance()->lazyFinalize();
        director()->reset();
        engine::UserDefault::destroyInstance();
        engine::Keystore::destroyInstance();
    }

private:
    testsupport::ScratchDirectory m_writable{"startup-bench"};
    service::testing::ProxiedService m_service{1000000};
    engine::JniHelperTestHost m_host;
};

bool mainSceneIsShown() {
    engine::Scene* running = director()->getRunningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(running)) {
        running = transition->getInScene();
    }
    if (!running) {
        return false;
    }
    for (engine::Node* child : running->getChildren()) {
        if (dynamic_cast<HelloWorld*>(child)) {
            return true;
        }
    }
    return false;
}

// What ends a run between iterations: the process would exit here.
void endRun() {
    FHttpClient::getInstance()->lazyFinalize();
    director()->reset();
    engine::UserDefault::destroyInstance();
}

// One start of the client up to its first drawn frame of the main scene, every frame drawn as
// the host draws it (the main scene is on the stage from the first frame of its fade-in); the
// frames stepped, or -1 when the main scene never showed. The run is ended afterwards, untimed.
int startToMainSceneFrame(benchmark::State* state, engine::Renderer& renderer) {
    director()->setRenderer(&renderer);
    auto application = std::make_unique<Application>();
    application->applicationDidFinishLaunching();
    const auto start = std::chrono::steady_clock::now();
    PacedFrames pacer;
    int frames = 0;
    bool shown = false;
    do {
        pacer.step();
        ++frames;
        shown = mainSceneIsShown();
    } while (!shown && !pastDeadline(start));
    director()->step(kFrame);  // the frame that draws it
    if (state) {
        state->PauseTiming();
    }
    director()->setRenderer(nullptr);
    endRun();
    application.reset();
    if (state) {
        state->ResumeTiming();
    }
    return shown ? frames + 1 : -1;
}

void BM_StartupToMainSceneFrame(benchmark::State& state) {
    engine::Renderer renderer(640, 960);
    int frames = 0;
    for (auto _ : state) {
        frames = startToMainSceneFrame(&state, renderer);
        if (frames < 0) {
            state.SkipWithError("the main scene never showed");
            break;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_StartupToMainSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Counts the answers of the requests it was handed out for.
class Answers : public engine::Ref {
public:
    void onDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string&) {
        ++arrived;
        succeeded += outcome == API_STATE_SUCCESS;
        last = json;
    }
    int arrived = 0;
    int succeeded = 0;
    Json::Value last;
};

// Steps paced frames (nothing is drawn: there is no scene) until `count` answers arrived.
int stepUntilAnswered(PacedFrames& pacer, const Answers& answers, int count) {
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    while (answers.arrived < count && !pastDeadline(start)) {
        pacer.step();
        ++frames;
    }
    return frames;
}

void BM_SignInRequestsAlone(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        DataManager session;
        ApiMusicTaskHelper music;
        ApiAuthTaskHelper auth;
        session.Initialize();
        director()->runWithScene(engine::Scene::create());
        auto answers = engine::RefPtr<Answers>::adopt(new Answers());
        const ApiTaskHandler onDone(answers.get(), &Answers::onDone);
        auth.doLogin(nullptr, onDone, "cantora", "", "", "", "", FDeviceInfo::g_strUserAgent,
                     FDeviceInfo::g_strImei);
        PacedFrames pacer;
        frames = stepUntilAnswered(pacer, *answers, 1);
        const Json::Value& response = answers->last["response"];
        const std::string csid = std::to_string(response["service"]["csid"].asInt());
        const std::string deviceId = std::to_string(response["device"]["deviceid"].asInt());
        const std::string cuid = response["user"]["cuid"].asString();
        auto hotAlbums = engine::RefPtr<Answers>::adopt(new Answers());
        auto events = engine::RefPtr<Answers>::adopt(new Answers());
        music.doGetHotAlbum(nullptr, ApiTaskHandler(hotAlbums.get(), &Answers::onDone), csid, deviceId, "");
        music.doGetPromoEvent(nullptr, ApiTaskHandler(events.get(), &Answers::onDone), csid, cuid, "1606", "",
                              "ap");
        frames += stepUntilAnswered(pacer, *hotAlbums, 1);
        frames += stepUntilAnswered(pacer, *events, 1);
        state.PauseTiming();
        const bool failed = answers->succeeded + hotAlbums->succeeded + events->succeeded != 3;
        endRun();
        session.Finalize();
        state.ResumeTiming();
        if (failed) {
            state.SkipWithError("a request failed");
            break;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_SignInRequestsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    StartupWorld world;
    // The first start fills the response and picture caches; every timed one finds them warm.
    engine::Renderer renderer(640, 960);
    if (startToMainSceneFrame(nullptr, renderer) < 0) {
        std::fprintf(stderr, "the client did not reach its main scene\n");
        return 1;
    }
    return benchsupport::runBenchmarks(argc, argv,
                                       {
                                           {"start-up to the main scene's first frame",
                                            {"start-up", "BM_StartupToMainSceneFrame/real_time"},
                                            {"sign-in requests alone", "BM_SignInRequestsAlone/real_time"},
                                            1.2},
                                       });
}
