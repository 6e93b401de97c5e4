#include "coincount.h"

#include "formulalanes.h"
#include "formulapath.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>

namespace coincount {

namespace {

// Every partial amount is at most 2^31 - 1, so G = F div 10 is at most 214748364 and one
// product (G + 1)·(G + S + 1) is below 214748366^2 < 4.62e16 < 2^56. A 64-bit subtotal of
// 128 such products stays below 5.91e18 < 2^63 - 1, so it is flushed into the 128-bit Count
// at least every 128 pairs of k and m: the scalar streams' one subtotal and each vector lane's
// alike. In the enumeration one pair adds exactly that product in ones, so one 64-bit subtotal
// per pair is always safe.
constexpr std::int32_t kPairsPerSubtotal = 128;

// The combinations of 10-, 5- and 1-coins that pay F, counted one at a time. The subtotal
// sits in a register and the empty asm makes every addition of 1 an observable step, so the
// compiler can neither fold the innermost loop into adding Q + 1 nor split it over several
// accumulators: the time spent is the time of the whole enumeration.
std::int64_t enumerateTensFivesOnes(std::int32_t f) {
    std::int64_t subtotal = 0;
    const std::int32_t dimes = f / 10;
    for (std::int32_t p = 0; p <= dimes; ++p) {
        const std::int32_t h = f % 10 + 10 * p;
        const std::int32_t nickels = h / 5;
#pragma GCC unroll 8
        for (std::int32_t n = 0; n <= nickels; ++n) {
            subtotal += 1;
            asm volatile("" : "+r"(subtotal));
        }
    }
    return subtotal;
}

// The closed form of the two innermost loops, (G + 1)·(G + S + 1) combinations of 10-, 5- and
// 1-coins for an amount F with G = F div 10 and S = (F mod 10) div 5, as its two factors.
struct FormulaFactors {
    explicit FormulaFactors(std::int32_t f)
        : m_first(f / 10 + 1)
        , m_second(f / 10 + f % 10 / 5 + 1) {}

    std::int64_t product() const { return std::int64_t{m_first} * m_second; }

    std::int32_t m_first;
    std::int32_t m_second;
};

// One of the two arithmetic streams of F = (D mod 25) + 25·m over the m of one parity. Two
// steps of m add 50 to F, so G grows by 5 while F mod 10, and with it S, stays fixed: the
// quotients come from one division at the start instead of two divisions per pair.
struct QuarterStream {
    explicit QuarterStream(std::int32_t f)
        : m_factors(f) {}

    std::int64_t formula() const { return m_factors.product(); }
    void advance() {
        m_factors.m_first += 5;
        m_factors.m_second += 5;
    }

    FormulaFactors m_factors;
};

// The scalar path: the formula summed over m from 0 to E for one D, the even and the odd m
// side by side, in 64-bit subtotals of at most kPairsPerSubtotal pairs each.
Count sumFormulaInStreams(std::int32_t d) {
    const std::int32_t quarters = d / 25;
    QuarterStream even(d % 25);
    QuarterStream odd(d % 25 + 25);
    Count count = 0;
    for (std::int32_t steps = (quarters + 1) / 2; steps > 0;) {
        const std::int32_t block = std::min(steps, kPairsPerSubtotal / 2);
        std::int64_t subtotal = 0;
        for (std::int32_t i = 0; i < block; ++i) {
            subtotal += even.formula();
            subtotal += odd.formula();
            even.advance();
            odd.advance();
        }
        count += subtotal;
        steps -= block;
    }
    if (quarters % 2 == 0)
        count += even.formula();
    return count;
}

// The lanes before their first step, lane j at m = j. F = (D mod 25) + 25·m, and D mod 25 is
// the amount's own remainder by 25 for every D, so every D starts its lanes alike.
lanes::FormulaLanes startingLanes(std::int32_t remainderBy25) {
    lanes::FormulaLanes start{};
    for (std::int32_t lane = 0; lane < lanes::kFormulaLanes; ++lane) {
        const FormulaFactors factors(remainderBy25 + 25 * lane);
        const auto index = static_cast<std::size_t>(lane);
        start.first[index] = static_cast<std::uint64_t>(factors.m_first);
        start.second[index] = static_cast<std::uint64_t>(factors.m_second);
    }
    return start;
}

// A vector path: the formula summed over m from 0 to E for one D. Whole steps of every lane
// run in blocks of at most kPairsPerSubtotal, so no lane's subtotal holds more products than
// that before it is added into the Count; the fewer than kFormulaLanes values of m left at the
// end are the lanes' next products.
Count sumFormulaInLanes(std::int32_t d, const lanes::FormulaLanes& start,
                        lanes::StepFunction step) {
    const std::int32_t mValues = d / 25 + 1;
    lanes::FormulaLanes state = start;
    Count count = 0;
    for (std::int32_t steps = mValues / lanes::kFormulaLanes; steps > 0;) {
        const std::int32_t block = std::min(steps, kPairsPerSubtotal);
        step(state, block);
        count = std::accumulate(state.subtotal.begin(), state.subtotal.end(), count);
        steps -= block;
    }
    const auto leftOver = static_cast<std::size_t>(mValues % lanes::kFormulaLanes);
    for (std::size_t lane = 0; lane < leftOver; ++lane)
        count += static_cast<Count>(state.first[lane] * state.second[lane]);
    return count;
}

// The loop over the 50-coins that both counters share: the sum of `countForD(D)` over
// D = R + 50·k for k from 0 to B. Amounts below 0 cannot be paid and give 0.
template <class CountForD> Count sumOverFifties(std::int64_t amount, CountForD countForD) {
    RequireCountableAmount(amount);
    if (amount < 0)
        return 0;
    Count count = 0;
    const auto fifties = static_cast<std::int32_t>(amount / 50);
    const auto rest = static_cast<std::int32_t>(amount % 50);
    for (std::int32_t k = 0; k <= fifties; ++k)
        count += countForD(rest + 50 * k);
    return count;
}

// The enumeration below the 50-coins: every number of 25-coins, one subtotal each.
Count enumerateQuarters(std::int32_t d) {
    Count count = 0;
    const std::int32_t quarters = d / 25;
    for (std::int32_t m = 0; m <= quarters; ++m)
        count += enumerateTensFivesOnes(d % 25 + 25 * m);
    return count;
}

// The vector code of `path`, or none for the scalar path.
lanes::StepFunction stepFunctionOf([[maybe_unused]] FormulaPath path) {
#if defined(__x86_64__)
    if (path == FormulaPath::Sse2)
        return lanes::stepSse2;
    if (path == FormulaPath::Avx2)
        return lanes::stepAvx2;
#endif
    return nullptr;
}

#if defined(__x86_64__)
constexpr bool kX86_64 = true;
#else
constexpr bool kX86_64 = false;
#endif

// AVX2 in the processor, and the operating system saving the 256-bit registers.
bool processorHasAvx2() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

// The scalar path runs everywhere, so there is always one.
FormulaPath fastestPath() {
    constexpr std::array kWidestFirst{FormulaPath::Avx2, FormulaPath::Sse2, FormulaPath::Scalar};
    return *std::find_if(kWidestFirst.begin(), kWidestFirst.end(), CanRun);
}

Count sumFormulaOnPath(FormulaPath path, std::int64_t amount) {
    const lanes::StepFunction step = stepFunctionOf(path);
    if (step == nullptr)
        return sumOverFifties(amount, sumFormulaInStreams);
    // An amount that is refused or below 0 never steps the lanes.
    const lanes::FormulaLanes start = startingLanes(static_cast<std::int32_t>(amount % 25));
    return sumOverFifties(
        amount, [step, &start](std::int32_t d) { return sumFormulaInLanes(d, start, step); });
}

void requireRunnable(FormulaPath path) {
    if (!CanRun(path))
        throw std::invalid_argument(
            "coincount: this processor cannot run the formula path asked for");
}

} // namespace

// The loops hold partial amounts in 32 bits and the subtotal bounds assume them, so an amount
// beyond that range is refused rather than answered with a wrapped count.
void RequireCountableAmount(std::int64_t amount) {
    if (amount < std::numeric_limits<std::int32_t>::min() ||
        amount > std::numeric_limits<std::int32_t>::max())
        throw std::out_of_range("coincount: the amount " + std::to_string(amount) +
                                " lies outside -2147483648 ... 2147483647");
}

const char* NameOf(FormulaPath path) {
    switch (path) {
    case FormulaPath::Scalar:
        return "Scalar";
    case FormulaPath::Sse2:
        return "Sse2";
    case FormulaPath::Avx2:
        return "Avx2";
    }
    return "Unknown";
}

bool CanRun(FormulaPath path) {
    switch (path) {
    case FormulaPath::Scalar:
        return true;
    case FormulaPath::Sse2:
        return kX86_64;
    case FormulaPath::Avx2:
        return kX86_64 && processorHasAvx2();
    }
    return false;
}

FormulaPath ChosenFormulaPath() {
    static const FormulaPath chosen = fastestPath();
    return chosen;
}

Count CountOptimizedOn(FormulaPath path, std::int64_t amount) {
    requireRunnable(path);
    return sumFormulaOnPath(path, amount);
}

Count CountWithoutFiftiesOn(FormulaPath path, std::int32_t amount) {
    requireRunnable(path);
    if (amount < 0)
        return 0;
    const lanes::StepFunction step = stepFunctionOf(path);
    if (step == nullptr)
        return sumFormulaInStreams(amount);
    return sumFormulaInLanes(amount, startingLanes(amount % 25), step);
}

Count CountBruteForce(std::int64_t amount) {
    return sumOverFifties(amount, enumerateQuarters);
}

Count CountOptimized(std::int64_t amount) {
    return sumFormulaOnPath(ChosenFormulaPath(), amount);
}

} // namespace coincount
