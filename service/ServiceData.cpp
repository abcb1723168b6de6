/*
 * Opens the SQLite file of a data directory and builds the stores that share its one connection.
 * The public constructor creates the directory, lets the private one wire the stores, then either
 * checks the stored seed and upgrades the schema or fills a new database in one transaction. The
 * seed row in the meta table is written last, so its presence marks a finished fill. openAnother()
 * skips this set-up and relies on the first connection having done it.
 */
#include "ServiceData.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "catalogue/CatalogueGenerator.h"
#include "catalogue/SearchIndex.h"
#include "db/SqliteTransaction.h"

namespace service {

namespace {

// Makes each parent in turn: "a/b/c" gives "a", "a/b" and "a/b/c", where no slash is left and the
// loop ends. The search starts at index 1, so an absolute path does not yield an empty first part.
void makeDirectories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            throw std::runtime_error("cannot create " + part + ": " + std::strerror(errno));
        }
        if (slash == std::string::npos) {
            return;
        }
    }
}

std::unique_ptr<SqliteDatabase> openDatabase(const std::string& directory) {
    makeDirectories(directory);
    return std::make_unique<SqliteDatabase>(directory + "/" + ServiceData::kDatabaseFile);
}

}  // namespace

ServiceData::ServiceData(const std::string& directory, uint64_t seed, Clock clock)
    : ServiceData(openDatabase(directory), std::move(clock)) {
    m_db->execute("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    std::optional<std::string> storedSeed;
    {
        // The inner scope ends this read before the schema is changed or filled.
        SqliteStatement stored = m_db->prepare("SELECT value FROM meta WHERE key = 'seed'");
        if (stored.step()) {
            storedSeed = stored.text(0);
        }
    }
    if (storedSeed && *storedSeed != std::to_string(seed)) {
        throw std::runtime_error("the data in " + directory + " was made with seed " + *storedSeed +
                                 ", not " + std::to_string(seed) + "; choose another --data directory");
    }
    if (storedSeed) {
        // A directory made by an older service.
        AccountStore::upgradeSchema(*m_db);
    } else {
        // One transaction: a start that is interrupted leaves an empty directory, never half a catalogue.
        SqliteTransaction transaction(*m_db);
        CatalogueGenerator::createSchema(*m_db);
        AccountStore::createSchema(*m_db);
        PlaylistStore::createSchema(*m_db);
        CatalogueGenerator(seed).generate(*m_db);
        // m_accounts works on the same connection, so its inserts belong to the open transaction.
        m_accounts.addSampleAccounts();
        m_db->prepare("INSERT INTO meta (key, value) VALUES ('seed', ?1)")
            .bind(1, std::to_string(seed))
            .run();
        transaction.commit();
    }
    // Also for a directory made before search had an index.
    SearchIndex::ensure(*m_db);
}

// The stores are built from *m_db, so m_db must stay declared before them.
ServiceData::ServiceData(std::unique_ptr<SqliteDatabase> db, Clock clock)
    : m_db(std::move(db)),
      m_clock(std::move(clock)),
      m_catalogue(*m_db),
      m_accounts(*m_db, m_clock),
      m_playlists(*m_db) {}

std::unique_ptr<ServiceData> ServiceData::openAnother() const {
    std::unique_ptr<ServiceData> another(new ServiceData(m_db->openAnother(), m_clock));
    // The stores' settings carry over, so that every connection answers alike.
    another->m_accounts.setSessionIdleLimit(m_accounts.sessionIdleLimit());
    return another;
}

}  // namespace service
