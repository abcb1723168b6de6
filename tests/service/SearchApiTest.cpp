/*
 * Runs the search handler directly, without a network, against a catalogue generated in a
 * temporary directory. Queries are written as URL query strings, parsed by QueryParams and
 * answered as JSON, which the tests compare by list, total and code. Keywords are mostly taken
 * from the database itself, so the tests do not depend on particular generated names. They cover
 * paging, limits, the search by type and the combined one, wildcards and refusals.
 */
#include <gtest/gtest.h>

#include <set>

#include "ServiceTestData.h"
#include "http/SearchApi.h"

namespace service {
namespace {

using testing::ManualClock;
using testing::TestDataDirectory;

// The members are built in the order they are declared: the data needs the directory and the
// clock, and the API needs the data's catalogue. Reordering them would use objects that do not
// exist yet.
class SearchApiTest : public ::testing::Test {
protected:
    // Expects status 200, so a refused request has to call the handler itself, as the unknown type
    // does.
    Json::Value search(const std::string& query) {
        ApiAnswer answer = m_api.handle(QueryParams::parse(query), m_links);
        EXPECT_EQ(200, answer.status) << query;
        return answer.body["response"];
    }

    // A keyword that matches many songs: the most common surname among the singers.
    std::string commonKeyword() {
        // Groups the singers by the first character of their name and takes the largest group.
        // SQLite's substr counts characters, not bytes, so a Chinese surname comes out whole.
        SqliteStatement select = m_data.database().prepare(
            "SELECT substr(name, 1, 1) FROM singers GROUP BY 1 ORDER BY COUNT(*) DESC LIMIT 1");
        select.step();
        return select.text(0);
    }

    TestDataDirectory m_directory;
    ManualClock m_clock;
    ServiceData m_data{m_directory.path(), 1, m_clock.clock()};
    SearchApi m_api{m_data.catalogue()};
    MediaLinks m_links{"http://127.0.0.1:18480"};
};

TEST_F(SearchApiTest, PagesWalkTheMatchesWithoutGapsOrRepeatsUpToTheTotal) {
    struct TypeCase {
        const char* type;
        const char* list;
        const char* total;
        const char* key;
    };
    const TypeCase types[] = {{"singer", "singerlist", "singernumfound", "singercode"},
                              {"album", "albumlist", "albumnumfound", "albumcode"},
                              {"song", "songlist", "songnumfound", "songcode"}};
    std::string keyword = commonKeyword();
    for (const TypeCase& type : types) {
        std::set<std::string> seen;
        int total = -1;
        // Walks the starts 1, 8, 15 and so on, with no end condition of its own. The empty page
        // past the last match ends it, after that page has been checked like the others.
        for (int start = 1;; start += 7) {
            Json::Value response =
                search("type=" + std::string(type.type) + "&start=" + std::to_string(start) +
                       "&limitcount=7&keyword=" + keyword);
            ASSERT_TRUE(response[type.total].isInt()) << type.type;
            if (total < 0) {
                total = response[type.total].asInt();
                // More than one page is required, otherwise the walk would prove nothing about the
                // joins between pages.
                ASSERT_GT(total, 7) << "the keyword must match more than one page of " << type.type;
            }
            EXPECT_EQ(total, response[type.total].asInt()) << "the total must not change from page to page";
            const Json::Value& list = response[type.list];
            // With a total of 10, start 8 leaves 10 - 8 + 1 = 3 items, and start 15 gives -4,
            // which is raised to 0.
            int expected = std::max(0, std::min(7, total - start + 1));
            ASSERT_EQ(expected, static_cast<int>(list.size())) << type.type << " start " << start;
            // A search by type gives the same list under two names.
            EXPECT_EQ(list, response["resultlist"]);
            for (const Json::Value& item : list) {
                // The insert reports false for a code already seen. Together with the final count
                // against the total this rules out both repeats and gaps.
                EXPECT_TRUE(seen.insert(item[type.key].asString()).second)
                    << item[type.key].asString() << " came twice";
            }
            if (list.empty()) {
                break;
            }
        }
        EXPECT_EQ(static_cast<std::size_t>(total), seen.size()) << type.type;
    }
}

TEST_F(SearchApiTest, StartIsOneBasedAndValuesBelowOneMeanTheFirstResult) {
    std::string keyword = commonKeyword();
    Json::Value first = search("type=song&start=1&limitcount=3&keyword=" + keyword);
    EXPECT_EQ(first["songlist"], search("type=song&start=0&limitcount=3&keyword=" + keyword)["songlist"]);
    EXPECT_EQ(first["songlist"], search("type=song&limitcount=3&keyword=" + keyword)["songlist"]);
    // Moving the start by one must shift the page by one, so its first two items are the second
    // and third of the page before.
    Json::Value second = search("type=song&start=2&limitcount=3&keyword=" + keyword);
    EXPECT_EQ(first["songlist"][1], second["songlist"][0]);
    EXPECT_EQ(first["songlist"][2], second["songlist"][1]);
}

TEST_F(SearchApiTest, TheLimitIsClampedAndDefaulted) {
    std::string keyword = commonKeyword();
    // An exact size can be expected because the common keyword has at least a default page of
    // matches. A negative limit is treated like a missing one.
    EXPECT_EQ(static_cast<unsigned>(SearchApi::kDefaultLimit),
              search("type=song&keyword=" + keyword)["songlist"].size());
    EXPECT_EQ(static_cast<unsigned>(SearchApi::kDefaultLimit),
              search("type=song&limitcount=-4&keyword=" + keyword)["songlist"].size());
    // Just an upper bound, since the keyword may match fewer songs than the maximum.
    EXPECT_GE(static_cast<unsigned>(SearchApi::kMaxLimit),
              search("type=song&limitcount=100000&keyword=" + keyword)["songlist"].size());
}

TEST_F(SearchApiTest, TheCombinedSearchAnswersAllThreeListsWithTheirTotals) {
    SqliteStatement select = m_data.database().prepare("SELECT name FROM singers LIMIT 1");
    select.step();
    std::string singer = select.text(0);
    // Without a type parameter the answer holds singers, albums and songs together, and the limit
    // applies to a request that starts at 0.
    Json::Value response =
        search("devicecode=d&userid=u1&csid=1&platformtype=ap&start=0&limitcount=4&keyword=" + singer);
    for (const char* total : {"singernumfound", "albumnumfound", "songnumfound"}) {
        ASSERT_TRUE(response[total].isInt()) << total;
        EXPECT_GE(response[total].asInt(), 1) << total;
    }
    EXPECT_EQ(singer, response["singerlist"][0]["singername"].asString());
    const Json::Value& song = response["songlist"][0];
    for (const char* text : {"songname", "songcode", "singername", "albumid", "productcode"}) {
        EXPECT_TRUE(song[text].isString() && !song[text].asString().empty()) << text;
    }
    ASSERT_TRUE(song["albumcodelist"].isArray());
    ASSERT_TRUE(song["albumcodelist"][0].isString());
    // The album codes appear as an array under both keys.
    EXPECT_EQ(song["albumcodelist"], song["albumcode"]);
    ASSERT_TRUE(song["urllist"][0]["url"].isString());
    // The userid of the request has to reappear in the link as cuid.
    EXPECT_NE(std::string::npos, song["urllist"][0]["url"].asString().find("?cuid=u1"));
    EXPECT_FALSE(response.isMember("resultlist")) << "only the per-type searches carry a result list";
}

TEST_F(SearchApiTest, WildcardsInTheKeywordMatchOnlyThemselves) {
    // In a query string %25 stands for a plain percent sign, so the keywords tried are %, _, %%
    // and a backslash. Passed to LIKE unescaped, the first three would match nearly any name.
    for (const char* keyword : {"%25", "_", "%25%25", "\\"}) {
        Json::Value response = search(std::string("keyword=") + keyword);
        EXPECT_EQ(0, response["songnumfound"].asInt()) << keyword;
        EXPECT_EQ(0, response["singernumfound"].asInt()) << keyword;
    }
    EXPECT_EQ(0, search("keyword=")["songnumfound"].asInt()) << "an empty keyword matches nothing";
}

TEST_F(SearchApiTest, AnUnknownTypeIsRefused) {
    EXPECT_EQ(400, m_api.handle(QueryParams::parse("type=video&keyword=a"), m_links).status);
}

}  // namespace
}  // namespace service
