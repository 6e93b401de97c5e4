#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The console report of the benchmark, followed by a table of the formula paths side by side:
// the time per evaluation of each at every amount, and the ratios between them. Where runs are
// repeated, the table takes their median.
class PathRatiosReporter : public benchmark::ConsoleReporter {
public:
    /// A ratio: how many times faster the second path is than the first.
    using Ratio = std::pair<std::string, std::string>;

    /// `paths` are the benchmarks BM_PerEvaluation/<path>/<amount> shown, in order.
    PathRatiosReporter(std::vector<std::string> paths, std::vector<Ratio> ratios);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Timing {
        double nanoseconds = 0;
        bool median = false;
    };

    void record(const std::string& path, const std::string& amount, Timing timing);
    const Timing* find(const std::string& path, const std::string& amount) const;
    void printRow(const std::string& amount);

    std::vector<std::string> m_paths;
    std::vector<Ratio> m_ratios;
    std::vector<std::string> m_amounts;                              // in the order they were run
    std::map<std::pair<std::string, std::string>, Timing> m_timings; // by path and amount
};
