// The search screen: one frame of its expanded song section while the list scrolls, holding
// every song the demo catalogue finds for its most-matched keyword, beside the same frame over
// a 20-song list (target: within 1.2x). The songs come from the demo service's own search over
// a freshly generated catalogue. The ratio of the medians is printed at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ServiceData.h"
#include "ServiceTestData.h"
#include "bench/support/RatioReporter.h"
#include "bench/support/ScreenBench.h"
#include "db/SqliteStatement.h"
#include "engine/render/Renderer.h"
#include "http/SearchApi.h"
#include "screens/library/SearchLayer.h"
#include "session/DataManager.h"

namespace {

using engine::RefPtr;
using Kind = SearchSection::Kind;

constexpr int kShortList = 20;
constexpr float kScrollPerFrame = 23;  // design units

// Every song of the keyword with the most song matches among the first characters of singer
// names and the first three of song names, in the service's order.
struct CatalogueSongs {
    std::string keyword;
    Json::Value answer;  // {"response": {"songnumfound": n, "songlist": [...]}}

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
RefPtr<SearchLayer> expandedSongs(int count) {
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
}

void BM_SongSectionFrameLongList(benchmark::State& state) {
    songFrames(state, static_cast<int>(catalogueSongs().answer["response"]["songlist"].size()));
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
    std::printf("keyword %s: %u songs\n", catalogueSongs().keyword.c_str(),
                catalogueSongs().answer["response"]["songlist"].size());
    return benchsupport::runBenchmarks(argc, argv,
                                       {
                                           {"song frame",
                                            {"all songs", "BM_SongSectionFrameLongList"},
                                            {"20 songs", "BM_SongSectionFrameShortList"},
                                            1.2},
                                       });
}
