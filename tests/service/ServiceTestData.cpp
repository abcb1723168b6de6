/*
 * Gives a test its own copy of a generated catalogue and, if wanted, a running service on top of
 * it. A TestDataDirectory makes a fresh directory under /tmp and copies into it the database of a
 * template, which is generated once per program build and seed and kept in the build directory.
 * ProxiedService starts a service on such a copy and points http_proxy at it; that setting belongs
 * to the whole process, so two instances must not overlap.
 */
#include "ServiceTestData.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "CatalogueService.h"

namespace service::testing {

namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return std::remove(path);
}

// The template belongs to this build of the test program: a rebuilt generator must not meet a
// catalogue that an older build made.
std::string templateDirectory(uint64_t seed) {
    struct stat program;
    if (stat("/proc/self/exe", &program) != 0) {
        throw std::runtime_error("cannot read the test program's time stamp");
    }
    return std::string(CANTORA_BINARY_DIR) + "/service-test-data/seed-" + std::to_string(seed) + "-" +
           std::to_string(program.st_mtime);
}

void copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    if (!in || !out) {
        throw std::runtime_error("cannot copy " + from);
    }
}

std::string ensureTemplate(uint64_t seed) {
    std::string directory = templateDirectory(seed);
    std::string database = directory + "/" + ServiceData::kDatabaseFile;
    if (access(database.c_str(), R_OK) == 0) {
        return database;
    }
    // Made aside and renamed into place, so that test programs running at once never see half of it.
    std::string scratch = makeTemporaryDirectory();
    { ServiceData data(scratch, seed, systemClock()); }
    // The result is ignored because the directory may already exist; rename() needs it as the
    // parent of its target.
    mkdir((std::string(CANTORA_BINARY_DIR) + "/service-test-data").c_str(), 0755);
    if (rename(scratch.c_str(), directory.c_str()) != 0) {
        removeTree(scratch);  // another program was quicker; its template is as good
    }
    return database;
}

}  // namespace

std::string makeTemporaryDirectory() {
    std::string pattern = "/tmp/cantora-service-test-XXXXXX";
    // mkdtemp() writes the chosen name over the six X's, so pattern itself becomes the path.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory");
    }
    return pattern;
}

void removeTree(const std::string& path) {
    // FTW_DEPTH visits a directory after its contents, since remove() deletes only empty ones;
    // FTW_PHYS keeps the walk from following symbolic links.
    nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

TestDataDirectory::TestDataDirectory(uint64_t seed) : m_path(makeTemporaryDirectory()) {
    copyFile(ensureTemplate(seed), m_path + "/" + ServiceData::kDatabaseFile);
}

TestDataDirectory::~TestDataDirectory() {
    removeTree(m_path);
}

ProxiedService::ProxiedService(int rateLimitRequests) {
    ServiceOptions options;
    options.port = 0;
    options.dataDirectory = m_data.path();
    options.rateLimitRequests = rateLimitRequests;
    m_service = std::make_unique<CatalogueService>(options);
    const int port = m_service->start();
    // A no_proxy entry could exempt loopback addresses and so bypass the service.
    for (const char* name : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"}) {
        ::unsetenv(name);
    }
    ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
}

ProxiedService::~ProxiedService() {
    ::unsetenv("http_proxy");
    m_service->stop();
}

}  // namespace service::testing
