#pragma once

#include <string>

namespace service {

class SqliteDatabase;

// The index behind name search. Search matches names containing the keyword as LIKE '%keyword%'
// does (ASCII letters in either case); scanning every name for that costs milliseconds per search.
// The index lists, for each name, candidate rows that a query then confirms with that same LIKE, so
// that the answer is exactly the scan's:
// - keywords of three or more characters: an FTS5 trigram table per name column;
// - one or two characters, too short for trigrams (and common in singer names): a table of every
//   one- and two-character piece of every name, in lower case.
class SearchIndex {
public:
    // The name columns search looks into; `kind` tells them apart in the table of pieces.
    enum class Names { Singers = 0, Albums = 1, Songs = 2 };

    // Builds the index over the catalogue unless it is there already; on a connection without a
    // transaction open (it opens its own).
    static void ensure(SqliteDatabase& db);

    // SQL selecting the ids of the rows whose name may contain the keyword, which the statement
    // binds to `keywordParameter` (such as "?4").
    static std::string candidates(Names names, const std::string& keywordParameter);
};

}  // namespace service
