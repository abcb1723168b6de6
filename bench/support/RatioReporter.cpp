/*
 * Collects the times of finished runs under their benchmark's name while the usual table is
 * printed, then turns them into ratio lines once all runs are over. A median reported by the
 * library is preferred; otherwise it is computed from the recorded repetitions. A ratio lacking a
 * usable time on either side prints no line, and a missed target is only visible in the text, as
 * it does not change the exit code.
 */
#include "bench/support/RatioReporter.h"

#include <unistd.h>

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <utility>

namespace benchsupport {

namespace {

// The middle value, or the mean of the two middle values of an even count, as the library's
// own median aggregate computes it.
double middleOf(std::vector<double> values) {
    // `values` is a copy, so sorting leaves the recorded order alone. It must not be empty, which
    // medianOf checks. For 4, 1, 3, 2 the half is 2 and the result (2 + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

}  // namespace

// Coloured only on a terminal, so that output sent to a file has no escape codes.
RatioReporter::RatioReporter(std::vector<Ratio> ratios)
    : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), m_ratios(std::move(ratios)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) {
            continue;
        }
        // The run name has no aggregate suffix, so the repetitions and their median meet in one
        // entry.
        Measurements& measured = m_measurements[run.run_name.str()];
        measured.unit = run.time_unit;
        if (run.run_type == Run::RT_Iteration) {
            measured.repetitions.push_back(run.GetAdjustedRealTime());
        } else if (run.aggregate_name == "median") {
            measured.reportedMedian = run.GetAdjustedRealTime();
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

std::optional<RatioReporter::Timing> RatioReporter::medianOf(const std::string& benchmarkName) const {
    auto found = m_measurements.find(benchmarkName);
    if (found == m_measurements.end()) {
        return std::nullopt;
    }
    const Measurements& measured = found->second;
    if (measured.reportedMedian >= 0) {
        return Timing{measured.reportedMedian, measured.unit};
    }
    if (!measured.repetitions.empty()) {
        return Timing{middleOf(measured.repetitions), measured.unit};
    }
    return std::nullopt;
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    for (const Ratio& ratio : m_ratios) {
        std::optional<Timing> numerator = medianOf(ratio.numerator.benchmark);
        std::optional<Timing> denominator = medianOf(ratio.denominator.benchmark);
        if (!numerator || !denominator || numerator->time <= 0 || denominator->time <= 0) {
            continue;  // filtered out, or failed
        }
        // The multiplier is the number of units in a second, so both sides become seconds first:
        // 1.5 ms over 500 us is 0.0015 / 0.0005 = 3.
        double quotient = (numerator->time / benchmark::GetTimeUnitMultiplier(numerator->unit)) /
                          (denominator->time / benchmark::GetTimeUnitMultiplier(denominator->unit));
        // A stream of its own keeps the number formatting from sticking to the reporter's output.
        std::ostringstream line;
        line << std::fixed << std::setprecision(3) << ratio.label << ": " << ratio.numerator.caption << ' '
             << numerator->time << ' ' << benchmark::GetTimeUnitString(numerator->unit) << ", "
             << ratio.denominator.caption << ' ' << denominator->time << ' '
             << benchmark::GetTimeUnitString(denominator->unit) << ", median ratio " << std::setprecision(2)
             << quotient;
        if (ratio.target > 0) {
            line << std::defaultfloat << " (target <= " << ratio.target << ")";
        }
        out << line.str() << '\n';
    }
    out.flush();
}

int runBenchmarks(int argc, char** argv, std::vector<Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows from argv, so whatever is left here is a
    // mistake, and nothing is run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchsupport
