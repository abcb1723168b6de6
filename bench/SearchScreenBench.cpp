// The search screen: one frame of its expanded song section while the list scrolls, holding
// 2,000 song results, beside the same frame over a 20-song list (target: within 1.2x). The songs
// come from the demo service's own search over a freshly generated catalogue, for its
// most-matched keyword; when that finds fewer, its songs are repeated under new codes up to
// 2,000. The ratio of the medians is printed at the end, and before the table how much memory a
// 2,000-song list takes beyond a 20-song one: the records only, as the cells are reused.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ServiceData.h"
#include "ServiceTestData.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScreenBench.h"
#include "db/SqliteStatement.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "http/SearchApi.h"
#include "screens/library/SearchLayer.h"
#include "session/DataManager.h"

namespace {

using engine::RefPtr;
using Kind = SearchSection::Kind;

constexpr int kShortList = 20;
constexpr int kLongList = 2000;
constexpr float kScrollPerFrame = 23;  // design units

// Every song of the keyword with the most song matches among the first characters of singer
// names and the first three of song names, in the service's order.
struct CatalogueSongs {
    std::string keyword;
    Json::ArrayIndex found = 0;  // songs the service found for the keyword
    Json::Value answer;          // {"response": {"songnumfound": n, "songlist": [...]}}, at least 2,000

    CatalogueSongs() {
        service::testing::TestDataDirectory directory;
        service::ServiceData data(directory.path(), 1, [] { return int64_t{1700000000000}; });
        service::SearchApi api(data.catalogue());
        service::MediaLinks links("http://127.0.0.1:9");
        std::vector<std::string> keywords;
        service::SqliteStatement rows = data.database().prepare(
            "SELECT DISTINCT piece FROM (SELECT substr(name, 1, 1) AS piece FROM singers UNION ALL "
            "SELECT substr(name, i, 1) FROM songs, (SELECT 1 AS i UNION ALL SELECT 2 UNION ALL SELECT 3))");
        while (rows.step()) {
            keywords.push_back(rows.text(0));
        }
        int best = -1;
        for (const std::string& candidate : keywords) {
            const Json::Value response = search(api, links, candidate, 1, 1);
            if (response["songnumfound"].asInt() > best) {
                best = response["songnumfound"].asInt();
                keyword = candidate;
            }
        }
        Json::Value& response = answer["response"];
        response["songnumfound"] = best;
        for (int start = 1; start <= best; start += service::SearchApi::kMaxLimit) {
            const Json::Value page = search(api, links, keyword, start, service::SearchApi::kMaxLimit);
            for (const Json::Value& song : page["songlist"]) {
                response["songlist"].append(song);
            }
        }
        found = response["songlist"].size();
        for (Json::ArrayIndex copy = 0;
             found > 0 && response["songlist"].size() < static_cast<Json::ArrayIndex>(kLongList); ++copy) {
            Json::Value song = response["songlist"][copy % found];
            const std::string suffix = "-" + std::to_string(copy / found + 1);
            song["songcode"] = song["songcode"].asString() + suffix;
            song["productcode"] = song["productcode"].asString() + suffix;
            response["songlist"].append(song);
        }
        response["songnumfound"] = response["songlist"].size();
    }

    static Json::Value search(service::SearchApi& api, const service::MediaLinks& links,
                              const std::string& keyword, int start, int count) {
        std::string encoded;
        for (unsigned char c : keyword) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            encoded += escaped;
        }
        return api
            .handle(service::QueryParams::parse("type=song&start=" + std::to_string(start) + "&limitcount=" +
                                                std::to_string(count) + "&keyword=" + encoded),
                    links)
            .body["response"];
    }
};

const CatalogueSongs& catalogueSongs() {
    static const CatalogueSongs songs;
    return songs;
}

// The screen with its song section expanded over the first `count` songs of the catalogue's
// answer, filled into the session's list as the screen's song pages fill it.
void fillSongs(int count) {
    DataManager* session = DataManager::GetSingleton();
    session->clearSearchSongList();
    session->setShowSearchLayer(SearchLayer::kNoneExpanded);
    const Json::Value& songs = catalogueSongs().answer["response"]["songlist"];
    for (Json::ArrayIndex index = 0; index < songs.size() && index < static_cast<Json::ArrayIndex>(count);
         ++index) {
        const Json::Value& item = songs[index];
        AlbumSongData song;
        song.songName = item["songname"].asString();
        song.songCode = item["songcode"].asString();
        song.productCode = item["productcode"].asString();
        song.singerName = item["singername"].asString();
        session->addDataToSearchSongList(song);
    }
}

RefPtr<SearchLayer> expandedSongs(int count) {
    DataManager* session = DataManager::GetSingleton();
    fillSongs(count);
    // Everything is loaded: the end of the list asks for nothing more.
    session->setSearchSongTotalCount(static_cast<unsigned>(session->getSizeofSearchSongList()));
    RefPtr<SearchLayer> screen(engine::create<SearchLayer>(&SearchLayer::init));
    screen->loadData();
    screen->setEnableLayer(Kind::kSongs);
    return screen;
}

void songFrames(benchmark::State& state, int count) {
    RefPtr<SearchLayer> screen = expandedSongs(count);
    engine::ScrollView* list = screen->section(Kind::kSongs)->table();
    engine::Renderer renderer(640, 960);
    screen->renderFrame(renderer, benchsupport::kScreenDesignSize);
    const float low = list->minContainerOffset().y;
    const float span = list->maxContainerOffset().y - low;
    int frame = 0;
    for (auto _ : state) {
        // A finger's steady scroll, the same distance per frame in both lists, down to the end
        // and back up again.
        ++frame;
        const float travelled = std::fmod(static_cast<float>(frame) * kScrollPerFrame, 2 * span);
        list->setContentOffset(
            engine::Point(0, low + (travelled <= span ? travelled : 2 * span - travelled)));
        screen->renderFrame(renderer, benchsupport::kScreenDesignSize);
    }
    state.counters["songs"] = static_cast<double>(screen->section(Kind::kSongs)->itemCount());
    state.counters["cells"] = static_cast<double>(list->getContainer()->getChildren().size());
}

// Bytes allocated from the heap now, small blocks and mapped large ones alike.
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Heap taken by `count` songs in the session's list alone, and by the expanded screen over them
// scrolled from the top to the end and back (records, screen and cells), with the cells made.
struct Footprint {
    size_t records = 0;
    size_t screen = 0;
    size_t cells = 0;
};

Footprint footprintOf(int count) {
    DataManager* session = DataManager::GetSingleton();
    session->clearSearchSongList();
    Footprint footprint;
    const size_t empty = heapInUse();
    fillSongs(count);
    footprint.records = heapInUse() - empty;
    {
        RefPtr<SearchLayer> screen = expandedSongs(count);
        engine::ScrollView* list = screen->section(Kind::kSongs)->table();
        // A frame's worth of scrolling at a time; what a frame left behind goes with its end.
        for (float y = list->minContainerOffset().y; y < list->maxContainerOffset().y; y += kScrollPerFrame) {
            list->setContentOffset(engine::Point(0, y));
            engine::AutoreleasePool::current().drain();
        }
        list->setContentOffset(list->minContainerOffset());
        engine::AutoreleasePool::current().drain();
        footprint.screen = heapInUse() - empty;
        footprint.cells = list->getContainer()->getChildren().size();
    }
    session->clearSearchSongList();
    return footprint;
}

void reportMemory() {
    footprintOf(kShortList);  // textures, fonts and caches are loaded once, before measuring
    const Footprint shortList = footprintOf(kShortList);
    const Footprint longList = footprintOf(kLongList);
    const double added = kLongList - kShortList;
    std::printf(
        "memory: %d songs %zu KiB (records %zu KiB), %zu cells; %d songs %zu KiB (records %zu KiB), "
        "%zu cells; per added song %.0f bytes, of which records %.0f\n",
        kShortList, shortList.screen / 1024, shortList.records / 1024, shortList.cells, kLongList,
        longList.screen / 1024, longList.records / 1024, longList.cells,
        (static_cast<double>(longList.screen) - static_cast<double>(shortList.screen)) / added,
        (static_cast<double>(longList.records) - static_cast<double>(shortList.records)) / added);
}

void BM_SongSectionFrameLongList(benchmark::State& state) {
    songFrames(state, kLongList);
}
BENCHMARK(BM_SongSectionFrameLongList)->Unit(benchmark::kMillisecond);

void BM_SongSectionFrameShortList(benchmark::State& state) {
    songFrames(state, kShortList);
}
BENCHMARK(BM_SongSectionFrameShortList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::ScreenWorld world("search-bench");
    catalogueSongs();
    std::printf("keyword %s: %u songs found, %u listed\n", catalogueSongs().keyword.c_str(),
                catalogueSongs().found, catalogueSongs().answer["response"]["songlist"].size());
    reportMemory();
    return benchsupport::runBenchmarks(argc, argv,
                                       {
                                           {"song frame",
                                            {"2000 songs", "BM_SongSectionFrameLongList"},
                                            {"20 songs", "BM_SongSectionFrameShortList"},
                                            1.2},
                                       });
}
