#include "bench/pathratios.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <string_view>

namespace {

constexpr std::string_view kPrefix = "BM_PerEvaluation/";

constexpr std::size_t kWidth = 15;

// One cell of the table: `text` right-aligned in kWidth characters.
std::string cell(const std::string& text) {
    return std::string(kWidth - std::min(text.size(), kWidth), ' ') + text;
}

// A figure printed with `format`, such as "%.3f".
std::string figure(const char* format, double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), format, value);
    return text.data();
}

} // namespace

PathRatiosReporter::PathRatiosReporter(std::vector<std::string> paths, std::vector<Ratio> ratios)
    : m_paths(std::move(paths))
    , m_ratios(std::move(ratios)) {}

void PathRatiosReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        const std::string& name = run.run_name.function_name;
        const auto counter = run.counters.find("per_evaluation");
        const bool median = run.aggregate_name == "median";
        const bool single = run.run_type == Run::RT_Iteration;
        if (name.rfind(kPrefix, 0) == 0 && counter != run.counters.end() && (single || median)) {
            record(name.substr(kPrefix.size()), run.run_name.args,
                   {counter->second.value * 1e9, median});
        }
    }
}

// A median replaces the single runs it summarises; without repetitions the one run stands.
void PathRatiosReporter::record(const std::string& path, const std::string& amount, Timing timing) {
    Timing& recorded = m_timings[{path, amount}];
    if (timing.median || !recorded.median) {
        recorded = timing;
    }
    if (std::find(m_amounts.begin(), m_amounts.end(), amount) == m_amounts.end()) {
        m_amounts.push_back(amount);
    }
}

const PathRatiosReporter::Timing* PathRatiosReporter::find(const std::string& path,
                                                           const std::string& amount) const {
    const auto timing = m_timings.find({path, amount});
    return timing == m_timings.end() ? nullptr : &timing->second;
}

void PathRatiosReporter::printRow(const std::string& amount) {
    std::string row = cell(amount);
    for (const std::string& path : m_paths) {
        const Timing* timing = find(path, amount);
        row += cell(timing ? figure("%.3f", timing->nanoseconds) : "-");
    }
    for (const auto& [slower, faster] : m_ratios) {
        const Timing* reference = find(slower, amount);
        const Timing* timing = find(faster, amount);
        row +=
            cell(reference && timing ? figure("%.2fx", reference->nanoseconds / timing->nanoseconds)
                                     : "-");
    }
    GetOutputStream() << row << '\n';
}

void PathRatiosReporter::Finalize() {
    ConsoleReporter::Finalize();
    if (m_amounts.empty()) {
        return;
    }
    std::string header = cell("amount");
    for (const std::string& path : m_paths) {
        header += cell(path);
    }
    for (const auto& [slower, faster] : m_ratios) {
        std::string ratio = slower;
        ratio += '/';
        ratio += faster;
        header += cell(ratio);
    }
    GetOutputStream() << "\nns per formula evaluation (median where repeated), and ratios\n"
                      << header << '\n';
    // Interleaved runs come in any order; the table goes by amount.
    std::sort(m_amounts.begin(), m_amounts.end(), [](const std::string& a, const std::string& b) {
        return std::stoll(a) < std::stoll(b);
    });
    for (const std::string& amount : m_amounts) {
        printRow(amount);
    }
}
