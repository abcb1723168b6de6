#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace service {

// The decoded query of a request. A key may repeat ("products" of an add request); get() answers the
// first value, and "" for a missing key, as the client treats absent and empty values alike.
class QueryParams {
public:
    QueryParams() = default;
    explicit QueryParams(std::multimap<std::string, std::string> values) : m_values(std::move(values)) {}

    static QueryParams parse(
        const std::string& query);  // "a=1&b=2", percent-encoded; a leading "?" or "&" is fine

    std::string get(const std::string& key) const;
    std::vector<std::string> all(const std::string& key) const;
    bool has(const std::string& key) const { return m_values.count(key) > 0; }

    // A decimal number made of digits only; none for anything else, "" included.
    std::optional<long long> number(const std::string& key) const;

private:
    std::multimap<std::string, std::string> m_values;
};

}  // namespace service
