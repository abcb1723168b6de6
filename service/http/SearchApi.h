#pragma once

#include "http/ApiAnswer.h"
#include "http/MediaLinks.h"
#include "http/QueryParams.h"

namespace service {

class CatalogueStore;

// The search endpoint "api/v1/search/multi": singers, albums and songs whose names contain the
// keyword, all three at once or one "type" alone. "start" is the 1-based position of the first result
// (values below 1 mean 1); each list holds at most "limitcount" results and its "...numfound" member
// counts every match, so that start + list size - 1 never passes the total.
class SearchApi {
public:
    static constexpr int kDefaultLimit = 10;
    static constexpr int kMaxLimit = 100;

    explicit SearchApi(CatalogueStore& catalogue) : m_catalogue(catalogue) {}

    ApiAnswer handle(const QueryParams& query, const MediaLinks& links);

private:
    CatalogueStore& m_catalogue;  // owned by the server, outlives the API
};

}  // namespace service
