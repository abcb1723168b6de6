// The API framework's response handling over arbitrary answers: status, body, success flag,
// parse flag, owner gate and session store all vary. Every answer must reach the handler once
// with a valid outcome (or be dropped by the owner gate), and only good answers may be cached.
//
// Input: byte 0 flags (1 succeeded, 2 parse JSON, 4 owner is the running scene, 8 session store
// present), bytes 1-2 the status code, the rest the body.

#include <json/value.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/ApiBaseTaskHelper.h"
#include "framework/DataBaseManager.h"
#include "framework/FHttpClient.h"
#include "framework/FUtils.h"
#include "framework/TaskDataCache.h"

namespace {

// Aborts so that the fuzzer records the input as a crash; unlike assert, it also works in builds
// that define NDEBUG.
void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

int g_hookCalls = 0;

// Counts its calls and passes the outcome through unchanged, so the result with a store can be
// held to the same checks as without one.
class FuzzSessionStore : public DataBaseManager {
public:
    API_STATE_TOKEN_DEF onTaskDone(API_STATE_TOKEN_DEF outcome, const Json::Value&,
                                   const std::string&) override {
        ++g_hookCalls;
        return outcome;
    }
};

// Reads the answer the way the screens do.
class FuzzScreen : public engine::Ref {
public:
    // Reads every key as text, number and flag whatever its real type, so mismatched conversions
    // are exercised too. The values are discarded; only the call count, outcome, tag and emptiness
    // are kept for the checks.
    void onDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string& tag) {
        ++calls;
        lastOutcome = outcome;
        lastTag = tag;
        std::string text;
        int number = 0;
        bool flag = false;
        for (const char* key : {"msg", "response", "status", "getNewAlbum"}) {
            FUtils::JSON::parse(json, key, text);
            FUtils::JSON::parse(json, key, number);
            FUtils::JSON::parse(json, key, flag);
        }
        lastJsonEmpty = json.empty();
    }
    int calls = 0;
    API_STATE_TOKEN_DEF lastOutcome = API_STATE_SUCCESS;
    std::string lastTag;
    bool lastJsonEmpty = true;
};

// Only the first scene is given to the director; the second serves as an owner that is not
// running.
engine::Scene* g_runningScene = nullptr;
engine::Scene* g_otherScene = nullptr;
FuzzSessionStore* g_store = nullptr;
std::filesystem::path g_writableDirectory;  // the cache files of this run, removed at exit

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The process id keeps parallel fuzzing processes out of each other's cache files.
    g_writableDirectory = "/dev/shm/cantora-fuzz-api-" + std::to_string(::getpid());
    std::filesystem::create_directories(g_writableDirectory);
    std::atexit([] {
        // The error_code overload reports failure without throwing, which would terminate the
        // process during exit.
        std::error_code ignored;
        std::filesystem::remove_all(g_writableDirectory, ignored);
    });
    engine::FileUtils::getInstance()->setWritablePathForTesting(g_writableDirectory.string());
    engine::setLogSink([](const std::string&) {});
    g_runningScene = engine::Scene::create();
    // The globals are plain pointers and hold no reference of their own, so each scene is retained
    // for the life of the process.
    g_runningScene->retain();
    g_otherScene = engine::Scene::create();
    g_otherScene->retain();
    engine::Director::getInstance()->runWithScene(g_runningScene);
    engine::Director::getInstance()->step(0);
    g_store = new FuzzSessionStore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Three bytes are the header; an input of exactly three gives an empty body.
    if (size < 3) {
        return 0;
    }
    const uint8_t flags = data[0];
    // Low byte first: bytes 148 and 1 give 148 + 256 = 404.
    const int status = data[1] | (data[2] << 8);
    const std::string body(reinterpret_cast<const char*>(data + 3), size - 3);
    const bool succeeded = flags & 1;
    const bool parseJson = flags & 2;
    const bool ownerRunning = flags & 4;
    // Set anew for each input, since the static pointer would otherwise carry over from the
    // previous one.
    DataBaseManager::s_DataBaseManager = (flags & 8) ? g_store : nullptr;
    g_hookCalls = 0;
    // An entry left by an earlier input would make a failed answer look cached.
    TaskDataCache::RemoveCacheFile("data", "fuzz");

    // The handler gets a plain pointer to the screen, so this reference stays outside the block
    // below and lasts through delivery.
    auto screen = engine::RefPtr<FuzzScreen>::adopt(new FuzzScreen());
    {
        auto request = engine::RefPtr<FHttpRequest>::adopt(new FHttpRequest());
        ApiBaseTaskHelper::PackageRequest(
            request, 1920, "http://127.0.0.1:9/api.do?act=x&password=p", "tag", "fuzz", std::string(),
            nullptr, parseJson, "data", ownerRunning ? g_runningScene : g_otherScene,
            ApiTaskHandler(screen.get(), &FuzzScreen::onDone), &DataBaseManager::onTaskDone);
        auto response = engine::RefPtr<FHttpResponse>::adopt(new FHttpResponse(request));
        response->setSucceed(succeeded);
        response->setResponseCode(status);
        response->setResponseData(body);
        response->setErrorBuffer("fuzzed error");
        // The response is filled by hand and queued directly. The local references to it and its
        // request end with this block, before the tick delivers it.
        FHttpClient::getInstance()->prepareResponseCallBack(response);
    }
    engine::Director::getInstance()->step(0.2f);  // one pump tick delivers it

    check(FHttpClient::getInstance()->getWaitingResponseCount() == 0);
    // The hook is expected once whenever a store is present, even if the request failed or the
    // owner gate drops the answer.
    check(g_hookCalls == ((flags & 8) ? 1 : 0));
    check(screen->calls == (ownerRunning ? 1 : 0));
    const bool cached = TaskDataCache::GetCacheInfo().isMember("data/fuzz");
    if (!succeeded) {
        check(!cached);
        if (ownerRunning) {
            // A failure with a status, such as 500, is an HTTP failure; status 0 means the request
            // itself failed.
            check(screen->lastOutcome == (status != 0 ? API_STATE_HTTP_FAIL : API_STATE_REQUEST_FAIL));
        }
    }
    if (ownerRunning) {
        check(screen->lastTag == "tag");
        const int outcome = screen->lastOutcome;
        check(outcome == 1 || outcome == 3 || outcome == 4 || outcome == 5);
        // Holds in both directions: a good answer with content must be cached, and anything else
        // must not be. With the owner not running there is no outcome to compare.
        check(cached == (outcome == API_STATE_SUCCESS && !screen->lastJsonEmpty && !body.empty()));
    }
    if (cached) {
        // The stored body must match byte for byte, embedded zero bytes included.
        std::string stored;
        check(TaskDataCache::InquireRequest("data", "fuzz", stored) && stored == body);
    }
    return 0;
}
