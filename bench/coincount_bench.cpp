#include "bench/pathratios.h"
#include "bench/reference_counters.h"
#include "counting/coincount.h"
#include "counting/coincount_internal.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Runs `count` on the benchmark's argument, as often as the benchmark asks.
template <class Counter> void runCount(benchmark::State& state, Counter count) {
    std::int64_t argument = state.range(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(argument);
        benchmark::DoNotOptimize(count(argument));
    }
}

// Runs `count` and reports, as the counter `per`, the time per unit of work: `units` is how
// many units the argument stands for.
template <class Counter>
void measure(benchmark::State& state, Counter count, double units, const char* per) {
    runCount(state, count);
    state.counters[per] = benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// Pairs of k and m for which the closed form is evaluated: (B + 1)·(B + 1 + R div 25).
double formulaEvaluations(std::int64_t amount) {
    const std::int64_t kValues = amount / 50 + 1;
    const std::int64_t mValues = kValues + amount % 50 / 25;
    return static_cast<double>(kValues * mValues);
}

// The floor for the enumeration: one addition of 1 into a register per step, each waiting for
// the one before, with the same unrolling and the same empty asm.
std::int64_t dependentAdds(std::int64_t steps) {
    std::int64_t total = 0;
#pragma GCC unroll 8
    for (std::int64_t step = 0; step < steps; ++step) {
        total += 1;
        asm volatile("" : "+r"(total));
    }
    return total;
}

void BM_DependentAdds(benchmark::State& state) {
    measure(state, dependentAdds, static_cast<double>(state.range(0)), "per_add");
}

template <class Counter> void BM_PerCombination(benchmark::State& state, Counter count) {
    const auto combinations = static_cast<double>(coincount::CountOptimized(state.range(0)));
    measure(state, count, combinations, "per_combination");
}

template <class Counter> void BM_PerEvaluation(benchmark::State& state, Counter count) {
    measure(state, count, formulaEvaluations(state.range(0)), "per_evaluation");
}

// One whole count, for the table of how long the program takes for an amount.
template <class Counter> void BM_WholeCount(benchmark::State& state, Counter count) {
    runCount(state, count);
}

// The amounts at which the formula is timed on every path.
constexpr std::int64_t kFormulaAmounts[] = {10000, 100000, 1000000, 1928569};

// One benchmark per formula path this processor runs, BM_PerEvaluation/<path>; returns the
// names of those registered.
std::vector<std::string> registerFormulaPaths() {
    using coincount::FormulaPath;
    std::vector<std::string> registered;
    for (const FormulaPath path : {FormulaPath::Scalar, FormulaPath::Sse2, FormulaPath::Avx2}) {
        if (!coincount::CanRun(path)) {
            continue;
        }
        const std::string name = coincount::NameOf(path);
        auto* benchmark =
            benchmark::RegisterBenchmark(("BM_PerEvaluation/" + name).c_str(), [path](auto& state) {
                BM_PerEvaluation(state, [path](std::int64_t amount) {
                    return coincount::CountOptimizedOn(path, amount);
                });
            });
        for (const std::int64_t amount : kFormulaAmounts) {
            benchmark->Arg(amount);
        }
        registered.push_back(name);
    }
    return registered;
}

// The table of ratios goes with the console's format; the other formats print as they are.
bool printsToConsole(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.rfind("--benchmark_format=", 0) == 0 &&
            argument != "--benchmark_format=console") {
            return false;
        }
    }
    return true;
}

// Each path, and the program's own call, against the scalar loop; the AVX2 lanes against the
// SSE2 lanes.
std::vector<PathRatiosReporter::Ratio> ratiosBetween(const std::vector<std::string>& paths) {
    std::vector<PathRatiosReporter::Ratio> ratios;
    for (const std::string& path : paths) {
        if (path != "Scalar") {
            ratios.emplace_back("Scalar", path);
        }
    }
    if (std::find(paths.begin(), paths.end(), "Avx2") != paths.end()) {
        ratios.emplace_back("Sse2", "Avx2");
    }
    return ratios;
}

} // namespace

BENCHMARK(BM_DependentAdds)->Arg(1000000);
BENCHMARK_CAPTURE(BM_PerCombination, CountBruteForce, coincount::CountBruteForce)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000);
BENCHMARK_CAPTURE(BM_PerCombination, LiteralBruteForce, reference::literalBruteForce)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000);
BENCHMARK_CAPTURE(BM_PerEvaluation, CountOptimized, coincount::CountOptimized)
    ->Arg(kFormulaAmounts[0])
    ->Arg(kFormulaAmounts[1])
    ->Arg(kFormulaAmounts[2])
    ->Arg(kFormulaAmounts[3]);
BENCHMARK_CAPTURE(BM_WholeCount, CountBruteForce, coincount::CountBruteForce)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeCount, CountOptimized, coincount::CountOptimized)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PerEvaluation, LiteralOptimized, reference::literalOptimized)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000);
BENCHMARK_CAPTURE(BM_PerEvaluation, Optimized64, reference::optimized64)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000);

int main(int argc, char** argv) {
    std::vector<std::string> paths = registerFormulaPaths();
    const bool console = printsToConsole(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const std::vector<PathRatiosReporter::Ratio> ratios = ratiosBetween(paths);
    paths.insert(paths.begin(), "CountOptimized");
    PathRatiosReporter reporter(paths, ratios);
    if (console) {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
