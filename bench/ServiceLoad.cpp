// cantora-service-load: drives the running demo service and a bare cpp-httplib server that answers
// the same bodies with many keep-alive connections, and prints how the service compares: requests
// per second, median and 99th-percentile latency, errors, and the service's resident memory. Both
// servers are on loopback; scripts/load-service starts the service and runs this.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The zero defaults of the ports and the process id mean "not given": parse refuses to go on until
// each is above zero. The other fields have usable defaults.
struct Options {
    std::string host = "127.0.0.1";
    int servicePort = 0;
    int barePort = 0;
    int servicePid = 0;  // whose resident memory is reported
    int connections = 50;
    double seconds = 5;
    // Runs per scenario and server; medianOf reduces them to one row.
    int runs = 3;
    // Zero or less skips the picture stage in main.
    int pictures = 4000;
};

// The requests of one kind that every connection sends in turn.
struct Scenario {
    std::string name;
    // Must not be empty, since drive picks a target by the remainder of a division by this size.
    std::vector<std::string> targets;
};

// The result of one run, or of several merged by medianOf. An error is a request that got no
// response or a status other than 200.
struct Figures {
    double requestsPerSecond = 0;
    double p50Milliseconds = 0;
    double p99Milliseconds = 0;
    long errors = 0;
};

bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// Reads the VmRSS line of the process's status file in /proc, which Linux gives in kB. Returns -1
// when the file cannot be opened, as after the process has ended, or has no such line.
long residentKilobytes(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // Skips the six characters of the label; atol then passes over the blanks and stops at
            // the unit.
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

double percentile(std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) {
        return 0;
    }
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(fraction * sorted.size()))];
}

std::unique_ptr<httplib::Client> clientFor(const Options& options, int port) {
    auto client = std::make_unique<httplib::Client>(options.host, port);
    client->set_keep_alive(true);
    // Sends small requests at once; otherwise Nagle's algorithm could hold them back and its delay
    // would show up as server latency.
    client->set_tcp_nodelay(true);
    // A server that stalls for 10 seconds yields a failed result, so a connection thread cannot
    // wait on it for ever and block the join.
    client->set_read_timeout(10, 0);
    return client;
}

// Every connection sends the scenario's requests in turn, one at a time, for the given time.
Figures drive(const Options& options, int port, const Scenario& scenario) {
    // One list per connection, sized before the threads start: thread c appends only to its own
    // list, so no lock is needed.
    std::vector<std::vector<double>> latencies(options.connections);
    std::atomic<long> errors{0};
    // One deadline shared by all connections and fixed before the first thread starts, so the time
    // spent starting threads counts as part of the run.
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(options.seconds));
    std::vector<std::thread> connections;
    for (int c = 0; c < options.connections; ++c) {
        // The index is captured by value because the loop goes on changing it. Everything else is
        // captured by reference and outlives the threads, which are joined below.
        connections.emplace_back([&, c] {
            std::unique_ptr<httplib::Client> client = clientFor(options, port);
            // Starting at the connection's own number staggers the mix: with four targets,
            // connection 0 begins with target 0 and connection 1 with target 1. The deadline is
            // checked only between requests, so the last one may finish after it.
            for (std::size_t i = c; Clock::now() < end; ++i) {
                const std::string& target = scenario.targets[i % scenario.targets.size()];
                Clock::time_point start = Clock::now();
                httplib::Result result = client->Get(target.c_str());
                // Recorded before the result is checked, so failed requests count in the latencies
                // and in the rate too.
                latencies[c].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (!result || result->status != 200) {
                    ++errors;
                }
            }
        });
    }
    for (std::thread& connection : connections) {
        connection.join();
    }
    // The lists are merged only after every thread has been joined, when nothing writes to them
    // any more.
    std::vector<double> all;
    for (const std::vector<double>& some : latencies) {
        all.insert(all.end(), some.begin(), some.end());
    }
    std::sort(all.begin(), all.end());
    // The rate divides by the configured duration, not a measured one: 250,000 requests in a 5 s
    // run give 50,000 per second.
    return Figures{all.size() / options.seconds, percentile(all, 0.5), percentile(all, 0.99), errors.load()};
}

// Sorts its own copy, leaving the caller's order alone. An even count takes the upper of the two
// middle values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Takes the median of each figure separately, so the rate and the latencies in one row may come
// from different runs. Errors are summed instead, so that a failure in a single run still shows.
Figures medianOf(const std::vector<Figures>& runs) {
    std::vector<double> rates, p50s, p99s;
    long errors = 0;
    for (const Figures& run : runs) {
        rates.push_back(run.requestsPerSecond);
        p50s.push_back(run.p50Milliseconds);
        p99s.push_back(run.p99Milliseconds);
        errors += run.errors;
    }
    return Figures{median(rates), median(p50s), median(p99s), errors};
}

// The column widths match those of the header and the ratio row printed in main; change them
// together.
void printFigures(const std::string& scenario, const char* server, const Figures& figures) {
    std::printf("%-10s %-8s %10.0f %9.2f %9.2f %7ld\n", scenario.c_str(), server, figures.requestsPerSecond,
                figures.p50Milliseconds, figures.p99Milliseconds, figures.errors);
}

void printMemory(const Options& options, const char* moment) {
    std::printf("service resident memory %s: %.1f MB\n", moment,
                residentKilobytes(options.servicePid) / 1024.0);
    // Pushes out everything printed so far, which would otherwise stay in the buffer during the
    // long runs when the output goes to a file or pipe.
    std::fflush(stdout);
}

// The bare server: the same library, threads and socket options, no work but looking up the body.
class BareServer {
public:
    BareServer(const Options& options, std::map<std::string, std::string> bodies)
        : m_bodies(std::move(bodies)) {
        // At least 32 threads: 4 cores would give 16 and get 32, while 16 cores give 64. The
        // minimum also covers hardware_concurrency returning 0 when the count is unknown.
        unsigned threads = std::max(32u, 4 * std::thread::hardware_concurrency());
        // The server calls this when it starts listening and takes ownership of the pool.
        m_http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
        m_http.set_tcp_nodelay(true);
        m_http.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            // The target includes the query string, just as fetchBodies stores its keys. The path
            // alone would not do, as all catalogue requests share /api.do.
            auto body = m_bodies.find(request.target);
            if (body == m_bodies.end()) {
                response.status = 404;
                return;
            }
            response.set_content(body->second, "application/json; charset=utf-8");
        });
        // Binding here, before the listener thread exists, lets a port in use surface as an
        // exception in the caller, and means the port is already open when the constructor
        // returns.
        if (!m_http.bind_to_port(options.host, options.barePort)) {
            throw std::runtime_error("the bare server cannot listen on port " +
                                     std::to_string(options.barePort));
        }
        // listen_after_bind blocks until the server is stopped, hence a thread of its own.
        m_listener = std::thread([this] { m_http.listen_after_bind(); });
    }
    ~BareServer() {
        // Stopping comes first: it makes the listening call return, without which the join would
        // never end.
        m_http.stop();
        m_listener.join();
    }

private:
    // Read by the server's worker threads without a lock, so it must not change once listening has
    // begun.
    std::map<std::string, std::string> m_bodies;  // by request target
    httplib::Server m_http;
    std::thread m_listener;
};

// Asks the service once for each target, so that the bare server can replay identical bodies. One
// missing answer throws and ends the program, as there would be nothing to compare with.
std::map<std::string, std::string> fetchBodies(const Options& options,
                                               const std::vector<Scenario>& scenarios) {
    std::unique_ptr<httplib::Client> client = clientFor(options, options.servicePort);
    std::map<std::string, std::string> bodies;
    for (const Scenario& scenario : scenarios) {
        for (const std::string& target : scenario.targets) {
            httplib::Result result = client->Get(target.c_str());
            if (!result || result->status != 200) {
                throw std::runtime_error("the service does not answer " + target);
            }
            bodies[target] = result->body;
        }
    }
    return bodies;
}

// Distinct large pictures, each drawn once; the service must keep its memory bounded meanwhile.
Figures fetchPictures(const Options& options) {
    Scenario pictures{"pictures", {}};
    for (int i = 0; i < options.pictures; ++i) {
        // The number makes each address different, so no picture is requested twice in a run.
        pictures.targets.push_back("/img/album/LOAD" + std::to_string(i) + "_1024x1024.png");
    }
    // Hands each index to exactly one connection, so a fast connection simply fetches more. Each
    // thread takes one index past the end before stopping: 4,000 pictures over 50 connections
    // leave the counter at 4,050.
    std::atomic<int> next{0};
    std::atomic<long> errors{0};
    std::vector<std::thread> connections;
    Clock::time_point start = Clock::now();
    for (int c = 0; c < options.connections; ++c) {
        connections.emplace_back([&] {
            std::unique_ptr<httplib::Client> client = clientFor(options, options.servicePort);
            for (int i = next++; i < options.pictures; i = next++) {
                httplib::Result result = client->Get(pictures.targets[i].c_str());
                if (!result || result->status != 200) {
                    ++errors;
                }
            }
        });
    }
    for (std::thread& connection : connections) {
        connection.join();
    }
    // Here the work is fixed and the time varies, so the clock runs until the last connection has
    // finished. Latencies are not collected, hence the zeros below.
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return Figures{options.pictures / seconds, 0, 0, errors.load()};
}

// Reads the arguments as name and value pairs and returns false on an unknown name. Text that is
// not a number becomes 0, which the final check refuses for the ports, the process id,
// connections, seconds and runs.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i];
        std::string value = argv[i + 1];
        if (name == "--host") {
            options.host = value;
        } else if (name == "--service-port") {
            options.servicePort = std::atoi(value.c_str());
        } else if (name == "--bare-port") {
            options.barePort = std::atoi(value.c_str());
        } else if (name == "--service-pid") {
            options.servicePid = std::atoi(value.c_str());
        } else if (name == "--connections") {
            options.connections = std::atoi(value.c_str());
        } else if (name == "--seconds") {
            options.seconds = std::atof(value.c_str());
        } else if (name == "--runs") {
            options.runs = std::atoi(value.c_str());
        } else if (name == "--pictures") {
            options.pictures = std::atoi(value.c_str());
        } else {
            return false;
        }
    }
    // The program's name plus whole pairs makes an odd count; an even one means a last option
    // without its value, which the loop above passes over.
    return argc % 2 == 1 && isLoopback(options.host) && options.servicePort > 0 && options.barePort > 0 &&
           options.servicePid > 0 && options.connections > 0 && options.seconds > 0 && options.runs > 0;
}

}  // namespace

// Exits with 2 for wrong arguments, 1 when the comparison cannot be carried out and 0 otherwise.
// Failed requests during the runs are only printed and do not change the exit code.
int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: cantora-service-load --service-port P --bare-port P --service-pid PID [--host "
                     "LOOPBACK] [--connections 50] [--seconds 5] [--runs 3] [--pictures 4000]\n");
        return 2;
    }
    const std::vector<Scenario> scenarios = {
        {"catalogue",
         {"/api.do?act=getNewAlbum&albumlang=zh&limitcount=20", "/api.do?act=getHotAlbum&limitcount=20",
          "/api.do?act=getAlbumSong&albumid=1", "/api.do?act=getAlbumInfo&albumid=2"}},
        {"search",
         {"/api/v1/search/multi?keyword=%E7%9A%84&start=1&limitcount=10",                    // one character
          "/api/v1/search/multi?keyword=%E5%9B%9E%E6%86%B6&start=1&limitcount=10",           // two
          "/api/v1/search/multi?keyword=%E7%9A%84%E5%9B%9E%E6%86%B6&start=1&limitcount=10",  // three
          "/api/v1/search/multi?keyword=%E9%99%B3&type=singer&start=1&limitcount=10"}},
    };
    try {
        // The bodies are fetched before the constructor runs, so the bare server has them all when
        // it starts to listen. It stops when the try block is left, by an exception as well.
        BareServer bare(options, fetchBodies(options, scenarios));
        std::printf("%d connections, %.1f s per run, medians of %d runs\n", options.connections,
                    options.seconds, options.runs);
        printMemory(options, "at start");
        std::printf("%-10s %-8s %10s %9s %9s %7s\n", "scenario", "server", "req/s", "p50 ms", "p99 ms",
                    "errors");
        for (const Scenario& scenario : scenarios) {
            std::vector<Figures> bareRuns, serviceRuns;
            std::string memoryAfterRuns;  // flat once the serving threads are warm
            for (int run = 0; run < options.runs; ++run) {
                // The two servers take turns run by run, so a slow spell of the machine tends to
                // touch both rather than distort the ratio.
                bareRuns.push_back(drive(options, options.barePort, scenario));
                serviceRuns.push_back(drive(options, options.servicePort, scenario));
                char megabytes[32];
                std::snprintf(megabytes, sizeof megabytes, " %.1f",
                              residentKilobytes(options.servicePid) / 1024.0);
                memoryAfterRuns += megabytes;
            }
            Figures bareFigures = medianOf(bareRuns);
            Figures serviceFigures = medianOf(serviceRuns);
            printFigures(scenario.name, "bare", bareFigures);
            printFigures(scenario.name, "service", serviceFigures);
            // Service divided by bare: 40,000 against 50,000 requests per second prints 0.800x.
            // For the rate a higher ratio is better, for the latencies a lower one.
            std::printf("%-10s %-8s %9.3fx %8.2fx %8.2fx\n", scenario.name.c_str(), "ratio",
                        serviceFigures.requestsPerSecond / bareFigures.requestsPerSecond,
                        serviceFigures.p50Milliseconds / bareFigures.p50Milliseconds,
                        serviceFigures.p99Milliseconds / bareFigures.p99Milliseconds);
            std::printf("service resident memory after each %s run (MB):%s\n", scenario.name.c_str(),
                        memoryAfterRuns.c_str());
        }
        // Comes after all scenarios, so memory taken by drawing pictures does not enter the
        // figures printed after each run.
        if (options.pictures > 0) {
            Figures pictures = fetchPictures(options);
            std::printf("%d distinct 1024x1024 pictures: %.0f per second, %ld errors\n", options.pictures,
                        pictures.requestsPerSecond, pictures.errors);
            printMemory(options, "after the pictures");
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "cantora-service-load: %s\n", failure.what());
        return 1;
    }
    return 0;
}
