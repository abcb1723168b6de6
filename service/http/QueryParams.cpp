/*
 * Decodes a query string with httplib and answers lookups from an ordered multimap, in which
 * repeated keys stay side by side.
 */
#include "http/QueryParams.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace service {

QueryParams QueryParams::parse(const std::string& query) {
    std::string text = !query.empty() && query.front() == '?' ? query.substr(1) : query;
    httplib::Params values;
    httplib::detail::parse_query_text(text, values);
    return QueryParams(std::multimap<std::string, std::string>(values.begin(), values.end()));
}

std::string QueryParams::get(const std::string& key) const {
    auto found = m_values.find(key);
    return found == m_values.end() ? std::string() : found->second;
}

std::vector<std::string> QueryParams::all(const std::string& key) const {
    std::vector<std::string> values;
    auto range = m_values.equal_range(key);
    // Equal keys come out in the order they were inserted; a missing key gives an empty range and
    // so an empty vector.
    for (auto it = range.first; it != range.second; ++it) {
        values.push_back(it->second);
    }
    return values;
}

std::optional<long long> QueryParams::number(const std::string& key) const {
    std::string text = get(key);
    // Eighteen digits stay below the long long maximum of about 9.2e18, so stoll cannot throw.
    // Leading zeros count towards the limit, and a sign or a space gives none.
    if (text.empty() || text.size() > 18 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return std::nullopt;
    }
    return std::stoll(text);
}

}  // namespace service
