#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "accounts/AccountStore.h"
#include "accounts/Clock.h"
#include "accounts/PlaylistStore.h"
#include "catalogue/CatalogueStore.h"
#include "db/SqliteDatabase.h"

namespace service {

// The data directory: one SQLite file holding the catalogue, the accounts and the playlists. A new
// directory is created and filled from the seed (catalogue and sample accounts) when it is first
// opened; an existing one must have been made with the same seed. Each ServiceData is one connection,
// for one thread at a time; another thread opens its own with openAnother().
class ServiceData {
public:
    static constexpr const char* kDatabaseFile = "cantora.sqlite";

    ServiceData(const std::string& directory, uint64_t seed, Clock clock);  // throws when unusable

    // The same data and settings through a connection of its own: reads run beside this one's, writes
    // take turns.
    std::unique_ptr<ServiceData> openAnother() const;

    SqliteDatabase& database() { return *m_db; }
    CatalogueStore& catalogue() { return m_catalogue; }
    AccountStore& accounts() { return m_accounts; }
    PlaylistStore& playlists() { return m_playlists; }

private:
    ServiceData(std::unique_ptr<SqliteDatabase> db, Clock clock);

    std::unique_ptr<SqliteDatabase> m_db;
    Clock m_clock;
    CatalogueStore m_catalogue;
    AccountStore m_accounts;
    PlaylistStore m_playlists;
};

}  // namespace service
