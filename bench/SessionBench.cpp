// The now-playing list: 2000 songs added one by one as the screens add them (marked played, so
// each goes to the front), then each looked up with findExistID; beside it a plain std::deque
// doing the same inserts and linear lookups. Also one addition to a full list (the oldest entry
// is dropped) and the worst lookup on a full list, that of the oldest entry at the far end,
// beside the same scan of a plain deque; both to compare with a 60 Hz frame (16.7 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "session/DataManager.h"

namespace {

constexpr int kSongs = 2000;

std::vector<NowPlayingListData> makeSongs(int count, int firstCode = 0) {
    std::vector<NowPlayingListData> songs(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        NowPlayingListData& song = songs[static_cast<size_t>(i)];
        song.productCode = "P" + std::to_string(firstCode + i);
        song.songName = "Song " + std::to_string(firstCode + i);
        song.singerName = "Singer";
        song.href = "http://127.0.0.1:18480/stream/" + song.productCode + "?cuid=0";
        song.mediaType = "audio";
    }
    return songs;
}

void addPlayed(DataManager& store, const NowPlayingListData& song) {
    store.addDataToMAPPlayingList(song.productCode, true);
    store.addDataToNowPlayingList(song);
}

void BM_NowPlayingAddAndFind2000(benchmark::State& state) {
    const std::vector<NowPlayingListData> songs = makeSongs(kSongs);
    DataManager store;
    for (auto _ : state) {
        state.PauseTiming();
        store.clearNowPlayingList();
        store.clearMAPPlayingList();
        state.ResumeTiming();
        for (const NowPlayingListData& song : songs) {
            addPlayed(store, song);
        }
        size_t found = 0;
        for (const NowPlayingListData& song : songs) {
            found += store.findExistID(song.productCode);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kSongs);
}
BENCHMARK(BM_NowPlayingAddAndFind2000)->Unit(benchmark::kMicrosecond);

void BM_PlainDequeAddAndFind2000(benchmark::State& state) {
    const std::vector<NowPlayingListData> songs = makeSongs(kSongs);
    std::deque<NowPlayingListData> list;
    for (auto _ : state) {
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
        for (const NowPlayingListData& song : songs) {
            list.push_front(song);
        }
        size_t found = 0;
        for (const NowPlayingListData& song : songs) {
            auto at = std::find_if(list.begin(), list.end(), [&](const NowPlayingListData& entry) {
                return entry.productCode == song.productCode;
            });
            found += static_cast<size_t>(at - list.begin());
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kSongs);
}
BENCHMARK(BM_PlainDequeAddAndFind2000)->Unit(benchmark::kMicrosecond);

void BM_NowPlayingAddToFullList(benchmark::State& state) {
    DataManager store;
    for (const NowPlayingListData& song : makeSongs(kSongs)) {
        addPlayed(store, song);
    }
    const std::vector<NowPlayingListData> incoming = makeSongs(4096, kSongs);
    size_t next = 0;
    for (auto _ : state) {
        addPlayed(store, incoming[next]);
        next = (next + 1) % incoming.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NowPlayingAddToFullList)->Unit(benchmark::kMicrosecond);

void BM_NowPlayingMoveToFrontFullList(benchmark::State& state) {
    DataManager store;
    const std::vector<NowPlayingListData> songs = makeSongs(kSongs);
    for (const NowPlayingListData& song : songs) {
        addPlayed(store, song);
    }
    size_t next = 0;
    for (auto _ : state) {
        addPlayed(store, songs[next]);  // the oldest entry: found at the far end, moved to the front
        next = (next + 1) % songs.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NowPlayingMoveToFrontFullList)->Unit(benchmark::kMicrosecond);

// The worst lookup: the oldest entry, the last of the list, so the whole list is scanned.
void BM_FindExistIdOldestFullList(benchmark::State& state) {
    DataManager store;
    const std::vector<NowPlayingListData> songs = makeSongs(kSongs);
    for (const NowPlayingListData& song : songs) {
        addPlayed(store, song);
    }
    const std::string& oldest = songs.front().productCode;
    if (store.findExistID(oldest) != kSongs - 1) {
        state.SkipWithError("the oldest entry is not the last of the list");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.findExistID(oldest));
    }
}
BENCHMARK(BM_FindExistIdOldestFullList)->Unit(benchmark::kMicrosecond);

void BM_PlainDequeFindOldest(benchmark::State& state) {
    const std::vector<NowPlayingListData> songs = makeSongs(kSongs);
    std::deque<NowPlayingListData> list;
    for (const NowPlayingListData& song : songs) {
        list.push_front(song);
    }
    const std::string& oldest = songs.front().productCode;
    for (auto _ : state) {
        auto at = std::find_if(list.begin(), list.end(),
                               [&](const NowPlayingListData& entry) { return entry.productCode == oldest; });
        benchmark::DoNotOptimize(at - list.begin());
    }
}
BENCHMARK(BM_PlainDequeFindOldest)->Unit(benchmark::kMicrosecond);

}  // namespace

// Our list as a multiple of the plain deque doing the same work.
int main(int argc, char** argv) {
    return benchsupport::runBenchmarks(argc, argv,
                                       {
                                           {"2000 songs added and found",
                                            {"now-playing list", "BM_NowPlayingAddAndFind2000"},
                                            {"plain deque", "BM_PlainDequeAddAndFind2000"}},
                                           {"worst lookup on a full list",
                                            {"findExistID", "BM_FindExistIdOldestFullList"},
                                            {"plain deque", "BM_PlainDequeFindOldest"}},
                                       });
}
