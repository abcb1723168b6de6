#pragma once

#include <string>

namespace service {

class SqliteDatabase;

// The index behind name search. Search matches the rows whose names contain the keyword as
// LIKE '%keyword%' does (ASCII letters in either case): singers by name, albums and songs by their
// own name or their singer's. Scanning every name for that costs milliseconds per search; the index
// answers the same rows from
// - a table of every one- and two-character piece of every name, in lower case, for keywords too
//   short for trigrams (common for singer names): exactly the rows LIKE finds;
// - FTS5 trigram tables for keywords of three or more characters, whose candidates are confirmed
//   with LIKE (the trigram tokenizer folds more letters than LIKE does).
class SearchIndex {
public:
    enum class Names { Singers = 0, Albums = 1, Songs = 2 };

    // Builds the index over the catalogue unless it is there already; on a connection without a
    // transaction open (it opens its own).
    static void ensure(SqliteDatabase& db);

    // SQL selecting, as "id" in ascending order, the rows whose names contain the keyword. The
    // statement binds the keyword to ?4 and its LIKE pattern (wildcards escaped with '\') to ?1.
    static const std::string& matchingIds(Names names, const std::string& keyword);
};

}  // namespace service
