#include "coincount.h"
#include "reference_counters.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

// Runs `count` on the benchmark's argument and reports, as the counter `per`, the time per unit
// of work: `units` is how many units the argument stands for.
template <class Counter>
void Measure(benchmark::State& state, Counter count, double units, const char* per) {
    std::int64_t argument = state.range(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(argument);
        benchmark::DoNotOptimize(count(argument));
    }
    state.counters[per] = benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// Pairs of k and m for which the closed form is evaluated: (B + 1)·(B + 1 + R div 25).
double FormulaEvaluations(std::int64_t amount) {
    const std::int64_t kValues = amount / 50 + 1;
    const std::int64_t mValues = kValues + amount % 50 / 25;
    return static_cast<double>(kValues * mValues);
}

// The floor for the enumeration: one addition of 1 into a register per step, each waiting for
// the one before, with the same unrolling and the same empty asm.
std::int64_t DependentAdds(std::int64_t steps) {
    std::int64_t total = 0;
#pragma GCC unroll 8
    for (std::int64_t step = 0; step < steps; ++step) {
        total += 1;
        asm volatile("" : "+r"(total));
    }
    return total;
}

void BM_DependentAdds(benchmark::State& state) {
    Measure(state, DependentAdds, static_cast<double>(state.range(0)), "per_add");
}

template <class Counter> void BM_PerCombination(benchmark::State& state, Counter count) {
    const auto combinations = static_cast<double>(coincount::CountOptimized(state.range(0)));
    Measure(state, count, combinations, "per_combination");
}

template <class Counter> void BM_PerEvaluation(benchmark::State& state, Counter count) {
    Measure(state, count, FormulaEvaluations(state.range(0)), "per_evaluation");
}

} // namespace

BENCHMARK(BM_DependentAdds)->Arg(1000000);
BENCHMARK_CAPTURE(BM_PerCombination, CountBruteForce, coincount::CountBruteForce)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000);
BENCHMARK_CAPTURE(BM_PerCombination, LiteralBruteForce, reference::LiteralBruteForce)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000);
BENCHMARK_CAPTURE(BM_PerEvaluation, CountOptimized, coincount::CountOptimized)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(1928569);
BENCHMARK_CAPTURE(BM_PerEvaluation, LiteralOptimized, reference::LiteralOptimized)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000);
BENCHMARK_CAPTURE(BM_PerEvaluation, Optimized64, reference::Optimized64)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000);

BENCHMARK_MAIN();
