// The response cache: a cache hit of a 200 KB JSON answer through the whole framework (inquire,
// read, parse, deliver on the next pump tick) beside a plain file read plus jsoncpp parse of the
// same bytes; and the cost of one store when the info file holds 10, 100 or 1000 entries (each
// store rewrites the whole info file, written beside and renamed over the old one).

#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <json/value.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "framework/ApiBaseTaskHelper.h"
#include "framework/TaskDataCache.h"
#include "host/FDeviceInfo.h"
#include "tests/support/ScratchDirectory.h"

namespace {

// A catalogue answer of about 200 KB: an array of album objects.
std::string albumAnswer(size_t targetBytes) {
    std::string body = "{\"getNewAlbum\":[";
    for (int i = 0; body.size() < targetBytes; ++i) {
        if (i > 0) {
            body += ",";
        }
        body +=
            "{\"AlbumId\":\"" + std::to_string(100000 + i) + "\",\"AlbumCode\":\"AC" + std::to_string(i) +
            "\",\"albumDesp\":\"An album description that runs for a while\",\"Image\":\"http://127.0.0.1/"
            "img/" +
            std::to_string(i) +
            ".jpg\",\"AlbumName\":\"Album name\",\"SingerName\":\"Singer\",\"SingerId\":\"" +
            std::to_string(i % 50) + "\"}";
    }
    return body + "]}";
}

// A scratch writable directory, a silent log and an empty response cache for one benchmark.
class CacheBenchEnvironment {
public:
    CacheBenchEnvironment() {
        engine::FileUtils::getInstance()->setWritablePathForTesting(m_directory.path().string());
        engine::setLogSink([](const std::string&) {});
        FDeviceInfo::g_strAppVersion = "1.0";
        TaskDataCache::ClearCache();
    }
    ~CacheBenchEnvironment() {
        TaskDataCache::ClearCache();
        engine::setLogSink(nullptr);
    }

private:
    testsupport::ScratchDirectory m_directory{"cantora-bench"};
};

class Screen : public engine::Ref {
public:
    void onDone(API_STATE_TOKEN_DEF outcome, const Json::Value& json, const std::string&) {
        delivered += outcome == API_STATE_SUCCESS && json["getNewAlbum"].size() > 0;
    }
    int delivered = 0;
};

void BM_CacheHit200KB(benchmark::State& state) {
    CacheBenchEnvironment environment;
    const std::string body = albumAnswer(200 * 1024);
    TaskDataCache::StoreResponse("data", "albums", body, 1920);
    auto screen = engine::RefPtr<Screen>::adopt(new Screen());
    const ApiTaskHandler handler(screen.get(), &Screen::onDone);
    for (auto _ : state) {
        ApiBaseTaskHelper::PrepareTask(false, 1920, "albums", "http://127.0.0.1:9/api.do?act=getNewAlbum", "",
                                       "", nullptr, true, "data", nullptr, handler, nullptr);
        engine::Director::getInstance()->step(0.2f);  // the pump delivers it
    }
    if (screen->delivered != static_cast<int>(state.iterations())) {
        state.SkipWithError("a cache hit was not delivered");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_CacheHit200KB)->Unit(benchmark::kMicrosecond);

void BM_PlainReadAndParse200KB(benchmark::State& state) {
    CacheBenchEnvironment environment;
    const std::string body = albumAnswer(200 * 1024);
    TaskDataCache::StoreResponse("data", "albums", body, 1920);
    const std::string path = TaskDataCache::GetFilePath("data", "albums", true, false);
    for (auto _ : state) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream contents;
        contents << file.rdbuf();
        Json::Value json;
        Json::Reader reader;
        bool parsed = reader.parse(contents.str(), json, true);
        benchmark::DoNotOptimize(parsed);
        benchmark::DoNotOptimize(json["getNewAlbum"].size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_PlainReadAndParse200KB)->Unit(benchmark::kMicrosecond);

// One store with `entries` entries in the info file (the stored one included).
void BM_StoreResponseWithEntries(benchmark::State& state) {
    CacheBenchEnvironment environment;
    const int entries = static_cast<int>(state.range(0));
    for (int i = 1; i < entries; ++i) {
        const std::time_t now = TaskDataCache::Now();
        TaskDataCache::SaveCacheInfo("data/" + std::to_string(i) + "0123456789abcdef0123456789abcdef", now,
                                     now + 115200);
    }
    const std::string body = "{\"getHotAlbum\":[{\"AlbumId\":\"1\"}]}";
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            TaskDataCache::StoreResponse("data", "0123456789abcdef0123456789abcdef", body, 1920));
    }
    state.counters["entries"] = static_cast<double>(TaskDataCache::GetCacheInfo().size() - 1);
}
BENCHMARK(BM_StoreResponseWithEntries)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
