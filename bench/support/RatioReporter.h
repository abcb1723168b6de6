#pragma once
// The console table of a benchmark program, followed by one line per ratio of two benchmarks'
// medians: each median is over every repetition of that benchmark (its "_median" aggregate when
// the program runs with --benchmark_repetitions, the single run otherwise), so the line is the
// same with --benchmark_report_aggregates_only=true and never reflects one lucky repetition.
//
//     int main(int argc, char** argv) {
//         return benchsupport::runBenchmarks(argc, argv, {
//             {"frame", {"ours", "BM_Ours/100"}, {"plain", "BM_Plain/100"}, 1.5},
//         });
//     }
//
// prints, after the table,
//
//     frame: ours 1.234 ms, plain 1.000 ms, median ratio 1.23 (target <= 1.5)
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace benchsupport {

// One side of a ratio: the benchmark's full name as the table shows it (without an aggregate
// suffix such as "_median"), and what the ratio line calls it.
struct RatioSide {
    std::string caption;
    std::string benchmark;
};

struct Ratio {
    std::string label;  // what is compared
    RatioSide numerator;
    RatioSide denominator;
    double target = 0;  // the most the ratio should be; 0 prints none
};

// The console table, as usual, collecting every run's time for the ratio lines it prints last.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;  // the table's end, then a line per ratio whose benchmarks both ran

private:
    struct Timing {
        double time = 0;  // real time per iteration, in `unit`
        benchmark::TimeUnit unit = benchmark::kNanosecond;
    };
    struct Measurements {
        std::vector<double> repetitions;  // real time per iteration of each repetition, in `unit`
        double reportedMedian = -1;       // the library's median aggregate; -1 when none was reported
        benchmark::TimeUnit unit = benchmark::kNanosecond;
    };

    std::optional<Timing> medianOf(const std::string& benchmarkName) const;  // none: did not run

    std::vector<Ratio> m_ratios;
    std::map<std::string, Measurements> m_measurements;  // by benchmark name
};

// Initialises the library with the command line, runs the selected benchmarks with a
// RatioReporter printing `ratios`, and shuts the library down; main's return value.
int runBenchmarks(int argc, char** argv, std::vector<Ratio> ratios);

}  // namespace benchsupport
