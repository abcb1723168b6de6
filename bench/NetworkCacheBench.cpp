// The response cache: a cache hit of a 200 KB JSON answer through the whole framework (inquire,
// read, parse, deliver on the next pump tick) beside a plain file read plus jsoncpp parse of the
// same bytes; one store (its body written beside, fsynced and renamed) with 10 and with 10,000
// entries in the index, and the ratio of their medians, which should stay near 1 because a store
// no longer rewrites the index; stores into a cache held at its size limit (with its evictions);
// and the deferred write of the whole index at both sizes, which the cache does at most once a
// second.

#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <json/value.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "framework/ApiBaseTaskHelper.h"
#include "framework/FUtils.h"
#include "framework/TaskDataCache.h"
#include "host/FDeviceInfo.h"
#include "tests/support/ScratchDirectory.h"

namespace {

const std::string kAlbumsKey = FUtils::Codec::md5("albums");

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
    TaskDataCache::StoreResponse("data", kAlbumsKey, body, 1920);
    auto screen = engine::RefPtr<Screen>::adopt(new Screen());
    const ApiTaskHandler handler(screen.get(), &Screen::onDone);
    for (auto _ : state) {
        ApiBaseTaskHelper::PrepareTask(false, 1920, kAlbumsKey, "http://127.0.0.1:9/api.do?act=getNewAlbum",
                                       "", "", nullptr, true, "data", nullptr, handler, nullptr);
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
    TaskDataCache::StoreResponse("data", kAlbumsKey, body, 1920);
    const std::string path = TaskDataCache::GetFilePath("data", kAlbumsKey, true, false);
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

// Fills the index up to `entries` entries and writes it, as after a long session.
void fillIndex(int entries) {
    const std::time_t now = TaskDataCache::Now();
    for (int i = 1; i < entries; ++i) {
        TaskDataCache::SaveCacheInfo("data/" + FUtils::Codec::md5(std::to_string(i)), now, now + 115200);
    }
    TaskDataCache::flush();
}

const std::string kStoredKey = FUtils::Codec::md5("stored");
const std::string kStoredBody = "{\"getHotAlbum\":[{\"AlbumId\":\"1\"}]}";

// One store with `entries` entries in the index (the stored one included): the body is written
// durably, the index only changes in memory.
void BM_StoreResponseWithEntries(benchmark::State& state) {
    CacheBenchEnvironment environment;
    fillIndex(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!TaskDataCache::StoreResponse("data", kStoredKey, kStoredBody, 1920)) {
            state.SkipWithError("the store failed");
            break;
        }
    }
    state.counters["entries"] = static_cast<double>(TaskDataCache::GetCacheInfo().size() - 1);
}
BENCHMARK(BM_StoreResponseWithEntries)
    ->Arg(10)
    ->Arg(10000)
    ->Repetitions(10)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Stores of new 1 KB answers into a cache held at its size limit with `entries` entries: every
// store goes over the limit, and every tenth of the limit's worth of stores sorts the index by
// use and evicts the oldest down to nine tenths (the mean carries that sweep, the median not).
void BM_StoreAtTheSizeLimitWithEntries(benchmark::State& state) {
    CacheBenchEnvironment environment;
    fillIndex(static_cast<int>(state.range(0)));
    TaskDataCache::SetSizeLimit(TaskDataCache::GetStoredBytes());
    const std::string body(1024, 'x');
    int stored = 0;
    for (auto _ : state) {
        if (!TaskDataCache::StoreResponse("data", FUtils::Codec::md5("new" + std::to_string(stored++)), body,
                                          1920)) {
            state.SkipWithError("the store failed");
            break;
        }
    }
    if (TaskDataCache::GetStoredBytes() > TaskDataCache::GetSizeLimit()) {
        state.SkipWithError("the cache is over its limit");
    }
    state.counters["entries"] = static_cast<double>(TaskDataCache::GetCacheInfo().size() - 1);
    TaskDataCache::SetSizeLimit(TaskDataCache::kDefaultSizeLimit);
}
BENCHMARK(BM_StoreAtTheSizeLimitWithEntries)
    ->Arg(10000)
    ->Repetitions(5)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The write of the whole index (synced folder, file written beside, fsynced and renamed) that
// the timer or flush() makes after a change.
void BM_IndexWriteWithEntries(benchmark::State& state) {
    CacheBenchEnvironment environment;
    fillIndex(static_cast<int>(state.range(0)));
    const std::time_t now = TaskDataCache::Now();
    for (auto _ : state) {
        TaskDataCache::SaveCacheInfo("data/" + kStoredKey, now, now + 115200);
        TaskDataCache::flush();
    }
    state.counters["entries"] = static_cast<double>(TaskDataCache::GetCacheInfo().size() - 1);
}
BENCHMARK(BM_IndexWriteWithEntries)
    ->Arg(10)
    ->Arg(10000)
    ->Repetitions(5)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The console output, plus the medians of the store benchmark kept by entry count. Only the
// aggregates are used, so the ratio is printed with --benchmark_report_aggregates_only too.
class StoreMedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
                run.run_name.function_name == "BM_StoreResponseWithEntries" && !run.error_occurred) {
                m_storeMedians[run.run_name.args] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printStoreRatio() const {
        auto small = m_storeMedians.find("10");
        auto large = m_storeMedians.find("10000");
        if (small == m_storeMedians.end() || large == m_storeMedians.end() || small->second <= 0) {
            return;  // filtered out or failed
        }
        std::printf("StoreResponse median: %.1f us at 10 entries, %.1f us at 10000 entries; ratio %.2f\n",
                    small->second, large->second, large->second / small->second);
    }

private:
    std::map<std::string, double> m_storeMedians;  // by the benchmark's argument, in microseconds
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    StoreMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printStoreRatio();
    benchmark::Shutdown();
    return 0;
}
