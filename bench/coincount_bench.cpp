#include "coincount.h"
#include "reference_counters.h"

#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

// Reports the time per unit of work: per combination, per formula evaluation, per addition.
benchmark::Counter TimePer(double units) {
    return benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate |
                                         benchmark::Counter::kInvert);
}

// Pairs of k and m for which the closed form is evaluated: (B + 1)·(B + 1 + R div 25).
double FormulaEvaluations(std::int64_t amount) {
    const std::int64_t kValues = amount / 50 + 1;
    const std::int64_t mValues = kValues + amount % 50 / 25;
    return static_cast<double>(kValues * mValues);
}

// Runs `count` on the benchmark's amount and reports, as `per`, the time per unit of work that
// `units` gives for that amount.
template <class Counter, class Units>
void Measure(benchmark::State& state, Counter count, Units units, const char* per) {
    std::int64_t amount = state.range(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(amount);
        benchmark::DoNotOptimize(count(amount));
    }
    state.counters[per] = TimePer(units(amount));
}

double Combinations(std::int64_t amount) {
    return static_cast<double>(coincount::CountOptimized(amount));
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

void BM_DependentAdd(benchmark::State& state) {
    Measure(
        state, DependentAdds, [](std::int64_t steps) { return static_cast<double>(steps); },
        "per_add");
}

void BM_CountBruteForce(benchmark::State& state) {
    Measure(state, coincount::CountBruteForce, Combinations, "per_combination");
}

void BM_LiteralBruteForce(benchmark::State& state) {
    Measure(state, reference::LiteralBruteForce, Combinations, "per_combination");
}

void BM_BruteForce64(benchmark::State& state) {
    Measure(state, reference::BruteForce64, Combinations, "per_combination");
}

void BM_CountOptimized(benchmark::State& state) {
    Measure(state, coincount::CountOptimized, FormulaEvaluations, "per_evaluation");
}

void BM_LiteralOptimized(benchmark::State& state) {
    Measure(state, reference::LiteralOptimized, FormulaEvaluations, "per_evaluation");
}

void BM_Optimized64(benchmark::State& state) {
    Measure(state, reference::Optimized64, FormulaEvaluations, "per_evaluation");
}

} // namespace

BENCHMARK(BM_DependentAdd)->Arg(1000000);
BENCHMARK(BM_CountBruteForce)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(BM_LiteralBruteForce)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(BM_BruteForce64)->Arg(1000)->Arg(2000)->Arg(4000);
BENCHMARK(BM_CountOptimized)->Arg(10000)->Arg(100000)->Arg(1000000)->Arg(1928569);
BENCHMARK(BM_LiteralOptimized)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_Optimized64)->Arg(10000)->Arg(100000)->Arg(1000000);

BENCHMARK_MAIN();
