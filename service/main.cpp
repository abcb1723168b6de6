// cantora-service: the demo catalogue, search and account service on loopback.

#include <malloc.h>
#include <signal.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "CatalogueService.h"
#include "ServiceOptions.h"

int main(int argc, char** argv) {
    // Pictures and streams are built in buffers of megabytes. Left to itself, the allocator raises
    // its threshold for mapping such buffers after the first is freed and then keeps later ones in
    // the heaps of the serving threads, where freed memory stays with the process; a fixed threshold
    // gives each one back to the system as soon as it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);  // small buffers come and go with every request
    // One heap per serving thread (dozens of them) each keeps what its requests freed; a few shared
    // heaps keep the process's memory flat over a long run.
    mallopt(M_ARENA_MAX, 4);
    std::string error;
    std::optional<service::ServiceOptions> options =
        service::ServiceOptions::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        bool help = error == service::ServiceOptions::usage();
        std::fprintf(help ? stdout : stderr, "%s\n", error.c_str());
        return help ? 0 : 2;
    }

    // The serving threads inherit this mask, so that the signals reach only the wait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        service::CatalogueService catalogueService(*options);
        catalogueService.start();
        std::printf("cantora-service listening on %s (data in %s)\n", catalogueService.baseUrl().c_str(),
                    options->dataDirectory.c_str());
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stopSignals, &signal);
        catalogueService.stop();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "cantora-service: %s\n", failure.what());
        return 1;
    }
    return 0;
}
