#include "counting/coincount.h"

#include "counting/coincount_internal.h"
#include "counting/formulalanes.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>

namespace coincount {

namespace {

// The scalar streams' subtotal and, in the enumeration, one subtotal per pair of k and m. There
// one pair adds exactly that product in ones, so one 64-bit subtotal per pair is always safe.
using lanes::kPairsPerSubtotal;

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
    if (quarters % 2 == 0) {
        count += even.formula();
    }
    return count;
}

// The code of a vector path and the width of its registers, which sets its lanes' layout.
struct VectorPath {
    lanes::StepFunction step;
    std::int32_t width;
};

// The lanes before their first step, with the slot of each lane j, which starts at m = j.
// F = (D mod 25) + 25·m, and D mod 25 is the amount's own remainder by 25 for every D, so
// every D starts its lanes alike. The lanes of equal factors (S = 0) fill the first registers
// and then the first general lane, the others the next registers and the second general lane.
struct StartingLanes {
    StartingLanes(std::int32_t remainderBy25, std::int32_t width);

    lanes::FormulaLanes lanes{};
    std::array<std::size_t, lanes::kMostLanes> slotOfLane{};
};

StartingLanes::StartingLanes(std::int32_t remainderBy25, std::int32_t width) {
    std::int32_t nextEqual = 0;
    std::int32_t nextDistinct = lanes::distinctVectorSlot(width);
    const auto place = [this](std::int32_t slot, std::int32_t lane, FormulaFactors factors) {
        const auto index = static_cast<std::size_t>(slot);
        lanes.factors[index] = lanes::packedFactors(static_cast<std::uint64_t>(factors.m_first),
                                                    static_cast<std::uint64_t>(factors.m_second));
        slotOfLane[static_cast<std::size_t>(lane)] = index;
    };
    for (std::int32_t lane = 0; lane < lanes::lanesPerStep(width); ++lane) {
        const FormulaFactors factors(remainderBy25 + 25 * lane);
        const bool equal = factors.m_first == factors.m_second;
        std::int32_t& next = equal ? nextEqual : nextDistinct;
        const std::int32_t vectorEnd =
            equal ? lanes::distinctVectorSlot(width) : lanes::equalGeneralSlot(width);
        const std::int32_t general =
            equal ? lanes::equalGeneralSlot(width) : lanes::distinctGeneralSlot(width);
        place(next < vectorEnd ? next++ : general, lane, factors);
    }
}

// A vector path: the formula summed over m from 0 to E for one D. The whole steps run on the
// path's code; the fewer than lanesPerStep values of m left at the end are the next products
// of the lanes j below their number, multiplied here one by one.
Count sumFormulaInLanes(std::int32_t d, const StartingLanes& start, VectorPath path) {
    const std::int32_t mValues = d / 25 + 1;
    const std::int32_t lanesPerStep = lanes::lanesPerStep(path.width);
    lanes::FormulaLanes state = start.lanes;
    Count count = path.step(state, mValues / lanesPerStep);
    const auto leftOver = static_cast<std::size_t>(mValues % lanesPerStep);
    for (std::size_t lane = 0; lane < leftOver; ++lane) {
        const std::uint64_t entry = state.factors[start.slotOfLane[lane]];
        count += static_cast<Count>(lanes::firstFactor(entry) * lanes::secondFactor(entry));
    }
    return count;
}

// The loop over the 50-coins that both counters share: the sum of `countForD(D)` over
// D = R + 50·k for k from 0 to B. Amounts below 0 cannot be paid and give 0.
template <class CountForD> Count sumOverFifties(std::int64_t amount, CountForD countForD) {
    RequireCountableAmount(amount);
    if (amount < 0) {
        return 0;
    }
    Count count = 0;
    const auto fifties = static_cast<std::int32_t>(amount / 50);
    const auto rest = static_cast<std::int32_t>(amount % 50);
    for (std::int32_t k = 0; k <= fifties; ++k) {
        count += countForD(rest + 50 * k);
    }
    return count;
}

// The enumeration below the 50-coins: every number of 25-coins, one subtotal each.
Count enumerateQuarters(std::int32_t d) {
    Count count = 0;
    const std::int32_t quarters = d / 25;
    for (std::int32_t m = 0; m <= quarters; ++m) {
        count += enumerateTensFivesOnes(d % 25 + 25 * m);
    }
    return count;
}

// The vector code of `path`, or none for the scalar path.
VectorPath vectorPathOf([[maybe_unused]] FormulaPath path) {
#if defined(__x86_64__)
    if (path == FormulaPath::Sse2) {
        return {lanes::stepSse2, lanes::kSse2Width};
    }
    if (path == FormulaPath::Avx2) {
        return {lanes::stepAvx2, lanes::kAvx2Width};
    }
#endif
    return {nullptr, 0};
}

Count sumFormulaOnPath(FormulaPath path, std::int64_t amount) {
    const VectorPath vector = vectorPathOf(path);
    if (vector.step == nullptr) {
        return sumOverFifties(amount, sumFormulaInStreams);
    }
    // An amount that is refused or below 0 never steps the lanes.
    const StartingLanes start(static_cast<std::int32_t>(amount % 25), vector.width);
    return sumOverFifties(
        amount, [vector, &start](std::int32_t d) { return sumFormulaInLanes(d, start, vector); });
}

void requireRunnable(FormulaPath path) {
    if (!CanRun(path)) {
        throw std::invalid_argument(
            "coincount: this processor cannot run the formula path asked for");
    }
}

} // namespace

// The loops hold partial amounts in 32 bits and the subtotal bounds assume them, so an amount
// beyond that range is refused rather than answered with a wrapped count.
void RequireCountableAmount(std::int64_t amount) {
    if (amount < std::numeric_limits<std::int32_t>::min() ||
        amount > std::numeric_limits<std::int32_t>::max()) {
        throw std::out_of_range("coincount: the amount " + std::to_string(amount) +
                                " lies outside -2147483648 ... 2147483647");
    }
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

ProcessorFeatures ThisProcessor() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    return {.sse2 = true, .avx2 = __builtin_cpu_supports("avx2") != 0};
#else
    return {};
#endif
}

bool RunsOn(FormulaPath path, ProcessorFeatures features) {
    switch (path) {
    case FormulaPath::Scalar:
        return true;
    case FormulaPath::Sse2:
        return features.sse2;
    case FormulaPath::Avx2:
        return features.sse2 && features.avx2;
    }
    return false;
}

// The scalar path runs everywhere, so there is always one.
FormulaPath FastestPathFor(ProcessorFeatures features) {
    constexpr std::array kWidestFirst{FormulaPath::Avx2, FormulaPath::Sse2, FormulaPath::Scalar};
    return *std::find_if(kWidestFirst.begin(), kWidestFirst.end(),
                         [features](FormulaPath path) { return RunsOn(path, features); });
}

bool CanRun(FormulaPath path) {
    return RunsOn(path, ThisProcessor());
}

FormulaPath ChosenFormulaPath() {
    static const FormulaPath chosen = FastestPathFor(ThisProcessor());
    return chosen;
}

lanes::StepFunction StepFunctionOf(FormulaPath path) {
    return vectorPathOf(path).step;
}

Count CountOptimizedOn(FormulaPath path, std::int64_t amount) {
    requireRunnable(path);
    return sumFormulaOnPath(path, amount);
}

Count CountWithoutFiftiesOn(FormulaPath path, std::int32_t amount) {
    requireRunnable(path);
    if (amount < 0) {
        return 0;
    }
    const VectorPath vector = vectorPathOf(path);
    if (vector.step == nullptr) {
        return sumFormulaInStreams(amount);
    }
    return sumFormulaInLanes(amount, StartingLanes(amount % 25, vector.width), vector);
}

Count CountBruteForce(std::int64_t amount) {
    return sumOverFifties(amount, enumerateQuarters);
}

Count CountOptimized(std::int64_t amount) {
    return sumFormulaOnPath(ChosenFormulaPath(), amount);
}

} // namespace coincount
