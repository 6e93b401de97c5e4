#include "counting/coincount.h"
#include "counting/coincount_internal.h"
#include "counting/formulalanes.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace coincount {

// How GoogleTest shows a path in the test's listing and in its failures.
void PrintTo(FormulaPath path, std::ostream* out) {
    *out << NameOf(path);
}

void PrintTo(ProcessorFeatures features, std::ostream* out) {
    *out << "sse2 " << features.sse2 << ", avx2 " << features.avx2;
}

} // namespace coincount

namespace {

using coincount::CanRun;
using coincount::Count;
using coincount::CountBruteForce;
using coincount::CountOptimized;
using coincount::CountOptimizedOn;
using coincount::CountWithoutFiftiesOn;
using coincount::FormulaPath;
using coincount::ProcessorFeatures;
using coincount::RequireCountableAmount;

// Decimal text of a Count, so that failures print the numbers past 2^64 readably.
std::string decimal(Count value) {
    if (value == 0) {
        return "0";
    }
    const bool negative = value < 0;
    std::string digits;
    for (; value != 0; value /= 10) {
        const auto digit = static_cast<int>(value % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -digit : digit)));
    }
    return negative ? "-" + digits : digits;
}

// The number of ways to pay every amount from 0 to `largest` with `coins`, found the textbook
// way: for each coin in turn, an amount can be paid as before or with one more of that coin.
std::vector<Count> waysUpTo(std::int64_t largest, std::initializer_list<std::size_t> coins) {
    std::vector<Count> ways(static_cast<std::size_t>(largest) + 1, 0);
    ways[0] = 1;
    for (const std::size_t coin : coins) {
        for (std::size_t amount = coin; amount < ways.size(); ++amount) {
            ways[amount] += ways[amount - coin];
        }
    }
    return ways;
}

// The oracle: its table is built once, up to the largest amount the tests ask about, and a
// negative amount cannot be paid at all.
Count oracleWays(std::int64_t amount) {
    static const std::vector<Count> ways = waysUpTo(3000000, {1, 5, 10, 25, 50});
    return amount < 0 ? 0 : ways.at(static_cast<std::size_t>(amount));
}

// The ways to pay any amount from 0 up with 25-, 10-, 5- and 1-coins. Over the amounts
// r + 50·t of one remainder r they are a cubic in t (every coin divides 50), so the first four
// of them in the textbook table give every other by Newton's forward differences.
Count oracleWaysWithoutFifties(std::int32_t amount) {
    static const std::vector<Count> ways = waysUpTo(199, {1, 5, 10, 25});
    constexpr std::size_t kTerms = 4;
    std::array<Count, kTerms> differences{};
    for (std::size_t i = 0; i < kTerms; ++i) {
        differences[i] = ways[static_cast<std::size_t>(amount % 50) + 50 * i];
    }
    for (std::size_t order = 1; order < kTerms; ++order) {
        for (std::size_t i = kTerms - 1; i >= order; --i) {
            differences[i] -= differences[i - 1];
        }
    }
    const Count t = amount / 50;
    Count binomial = 1; // t choose i
    Count total = 0;
    for (std::size_t i = 0; i < kTerms; ++i) {
        total += binomial * differences[i];
        binomial = binomial * (t - static_cast<Count>(i)) / static_cast<Count>(i + 1);
    }
    return total;
}

struct KnownCount {
    std::int64_t amount;
    Count count;
};

// How GoogleTest shows a row, in the test's listing and in its failures.
void PrintTo(const KnownCount& row, std::ostream* out) {
    *out << "amount " << row.amount << ", count " << decimal(row.count);
}

std::int64_t amountOf(const KnownCount& row) {
    return row.amount;
}
std::int64_t amountOf(std::int64_t amount) {
    return amount;
}

// Names a table row by its amount: Amount1000, AmountMinus20.
template <class Row> std::string nameByAmount(const testing::TestParamInfo<Row>& row) {
    std::string amount = std::to_string(amountOf(row.param));
    if (amount.front() == '-') {
        amount.replace(0, 1, "Minus");
    }
    return "Amount" + amount;
}

// The counts both counters must give. 7490 is the first amount whose count passes 2^31 - 1.
class KnownCounts : public testing::TestWithParam<KnownCount> {};

TEST_P(KnownCounts, bruteForceFindsThem) {
    EXPECT_EQ(decimal(CountBruteForce(GetParam().amount)), decimal(GetParam().count));
}

TEST_P(KnownCounts, optimizedFindsThem) {
    EXPECT_EQ(decimal(CountOptimized(GetParam().amount)), decimal(GetParam().count));
}

INSTANTIATE_TEST_SUITE_P(Amounts, KnownCounts,
                         testing::Values(KnownCount{-1, 0}, KnownCount{-20, 0}, KnownCount{0, 1},
                                         KnownCount{1, 1}, KnownCount{4, 1}, KnownCount{5, 2},
                                         KnownCount{10, 4}, KnownCount{25, 13}, KnownCount{50, 50},
                                         KnownCount{100, 292}, KnownCount{1000, 801451},
                                         KnownCount{2000, 11712101}, KnownCount{7490, 2151817950}),
                         nameByAmount<KnownCount>);

// Known counts whose enumeration would take seconds each; 8915 is the first amount whose count
// passes 2^32 - 1.
class KnownLargeCounts : public testing::TestWithParam<KnownCount> {};

TEST_P(KnownLargeCounts, optimizedFindsThem) {
    EXPECT_EQ(decimal(CountOptimized(GetParam().amount)), decimal(GetParam().count));
}

INSTANTIATE_TEST_SUITE_P(Amounts, KnownLargeCounts,
                         testing::Values(KnownCount{7489, 2146113925}, KnownCount{8915, 4301466660},
                                         KnownCount{10000, 6794128501}),
                         nameByAmount<KnownCount>);

// Both counters against the oracle for every amount of a range; the enumeration's range
// ends where its work would make the run slow in a debug or sanitizer build.
TEST(AgainstOracle, bruteForceAgreesFromMinus100To1500) {
    for (std::int64_t amount = -100; amount <= 1500; ++amount) {
        ASSERT_EQ(decimal(CountBruteForce(amount)), decimal(oracleWays(amount)))
            << "amount " << amount;
    }
}

// Every way CountOptimized can sum its formula, against the oracle; a path this processor
// cannot run is skipped.
class OnEveryPath : public testing::TestWithParam<FormulaPath> {
protected:
    void SetUp() override {
        if (!CanRun(GetParam())) {
            GTEST_SKIP() << "this processor cannot run the path";
        }
    }

    void expectOracleAt(std::int64_t amount) {
        EXPECT_EQ(decimal(CountOptimizedOn(GetParam(), amount)), decimal(oracleWays(amount)))
            << "amount " << amount;
    }
};

TEST_P(OnEveryPath, agreesWithOracleFromMinus100To3000) {
    for (std::int64_t amount = -100; amount <= 3000; ++amount) {
        ASSERT_EQ(decimal(CountOptimizedOn(GetParam(), amount)), decimal(oracleWays(amount)))
            << "amount " << amount;
    }
}

// Around and past 2^63 - 1, where a 64-bit total would wrap.
TEST_P(OnEveryPath, agreesWithOracleWhereA64BitTotalWouldWrap) {
    for (const std::int64_t amount : {1928569, 1928570, 3000000}) {
        expectOracleAt(amount);
    }
}

// The largest D, the amount itself, has amount div 25 + 1 values of m: here none (no D at
// all), 1, and one less, as many and one more than a 128-bit register's lanes (2), a 256-bit
// register's (4), the vector lanes of an SSE2 step (8) and of an AVX2 step (16) and the whole
// steps (10 and 18), each at both ends of its run of 25 amounts; then as many as a run of 128
// steps takes before its subtotals are flushed (1280 and 2304 values), one fewer and one more,
// and past several runs.
TEST_P(OnEveryPath, agreesWithOracleWhereTheLanesLeaveATail) {
    for (const std::int64_t mValues :
         {0,  1,  2,  3,    4,    5,    7,    8,    9,    10,   11,   15,   16,
          17, 18, 19, 1023, 1024, 1025, 1279, 1280, 1281, 2303, 2304, 2305, 3073}) {
        for (const std::int64_t amount : {25 * mValues - 25, 25 * mValues - 1}) {
            expectOracleAt(amount);
        }
    }
}

// The formula summed over the 25-coins up to the largest amount, where each product nears
// 2^56 and a 64-bit subtotal holds no more than 128 of them before it is added into the count.
// Which lanes have equal factors turns on the amount's remainder by 25 modulo 10: below 5 for
// the first four large amounts, 5 and more for 2147483630 and 2147483642.
TEST_P(OnEveryPath, agreesWithOracleWithoutFiftiesUpToTheLargestAmount) {
    for (const std::int32_t amount :
         {0, 49, 3000, 123456789, 2147483599, 2147483647, 2147483630, 2147483642}) {
        EXPECT_EQ(decimal(CountWithoutFiftiesOn(GetParam(), amount)),
                  decimal(oracleWaysWithoutFifties(amount)))
            << "amount " << amount;
    }
}

// Each path steps its lanes with its own code, which a slower path's would only show in time.
TEST_P(OnEveryPath, runsItsOwnCode) {
    const std::map<FormulaPath, coincount::lanes::StepFunction> ownCode = {
        {FormulaPath::Scalar, nullptr},
#if defined(__x86_64__)
        {FormulaPath::Sse2, coincount::lanes::stepSse2},
        {FormulaPath::Avx2, coincount::lanes::stepAvx2},
#endif
    };
    EXPECT_EQ(coincount::StepFunctionOf(GetParam()), ownCode.at(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Paths, OnEveryPath,
                         testing::Values(FormulaPath::Scalar, FormulaPath::Sse2, FormulaPath::Avx2),
                         [](const testing::TestParamInfo<FormulaPath>& path) {
                             return coincount::NameOf(path.param);
                         });

struct FeaturesAndPath {
    ProcessorFeatures features;
    FormulaPath fastest;
};

void PrintTo(const FeaturesAndPath& row, std::ostream* out) {
    coincount::PrintTo(row.features, out);
    *out << ": ";
    coincount::PrintTo(row.fastest, out);
}

// The choice that CountOptimized makes once, for every set of features a processor can report.
class ChoiceOfPath : public testing::TestWithParam<FeaturesAndPath> {};

TEST_P(ChoiceOfPath, takesTheFastestPathThatRuns) {
    EXPECT_EQ(coincount::FastestPathFor(GetParam().features), GetParam().fastest);
}

INSTANTIATE_TEST_SUITE_P(
    Processors, ChoiceOfPath,
    testing::Values(FeaturesAndPath{{.sse2 = false, .avx2 = false}, FormulaPath::Scalar},
                    FeaturesAndPath{{.sse2 = false, .avx2 = true}, FormulaPath::Scalar},
                    FeaturesAndPath{{.sse2 = true, .avx2 = false}, FormulaPath::Sse2},
                    FeaturesAndPath{{.sse2 = true, .avx2 = true}, FormulaPath::Avx2}),
    [](const testing::TestParamInfo<FeaturesAndPath>& row) {
        return std::string(row.param.features.sse2 ? "Sse2" : "NoSse2") +
               (row.param.features.avx2 ? "Avx2" : "NoAvx2");
    });

TEST(ChoiceOfPath, isTheFastestForThisProcessor) {
    EXPECT_EQ(coincount::ChosenFormulaPath(),
              coincount::FastestPathFor(coincount::ThisProcessor()));
}

// AVX2 as the processor reports it in CPUID leaf 7, usable where the operating system saves
// the 256-bit registers (CPUID leaf 1: OSXSAVE; XCR0: the SSE and AVX state).
bool avx2ByCpuid() {
#if defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0) {
        return false;
    }
    unsigned xcr0 = 0, xcr0High = 0;
    asm("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    if ((xcr0 & 0x6) != 0x6) {
        return false;
    }
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & bit_AVX2) != 0;
#else
    return false;
#endif
}

TEST(ThisProcessor, agreesWithCpuid) {
    const ProcessorFeatures features = coincount::ThisProcessor();
#if defined(__x86_64__)
    EXPECT_TRUE(features.sse2);
#else
    EXPECT_FALSE(features.sse2);
#endif
    EXPECT_EQ(features.avx2, avx2ByCpuid());
}

// Amounts past the 32-bit range, some of which the loops would wrap into small counts
// (214748364810 into 4, 107374182400 into 0), and the extremes of the 64-bit argument.
class Outside32Bits : public testing::TestWithParam<std::int64_t> {};

TEST_P(Outside32Bits, bothCountersRefuseIt) {
    EXPECT_THROW(CountBruteForce(GetParam()), std::out_of_range);
    EXPECT_THROW(CountOptimized(GetParam()), std::out_of_range);
}

TEST_P(Outside32Bits, theRangeGuardRefusesIt) {
    EXPECT_THROW(RequireCountableAmount(GetParam()), std::out_of_range);
}

INSTANTIATE_TEST_SUITE_P(Amounts, Outside32Bits,
                         testing::Values(std::int64_t{-2147483649}, std::int64_t{2147483648},
                                         std::int64_t{107374182400}, std::int64_t{214748364810},
                                         std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::int64_t>::max()),
                         nameByAmount<std::int64_t>);

// Both ends of the 32-bit range and the amounts next to 0: the counters take every one. The
// largest amount's count would take days, so it is the guard that is asked.
class InsideThe32BitRange : public testing::TestWithParam<std::int64_t> {};

TEST_P(InsideThe32BitRange, theRangeGuardTakesIt) {
    EXPECT_NO_THROW(RequireCountableAmount(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Amounts, InsideThe32BitRange,
                         testing::Values(std::int64_t{-2147483648}, std::int64_t{-1},
                                         std::int64_t{0}, std::int64_t{2147483647}),
                         nameByAmount<std::int64_t>);

// The lowest amount of the range is taken, not refused: it cannot be paid.
TEST(Inside32Bits, bothCountersGiveZeroForTheLowestAmount) {
    EXPECT_EQ(decimal(CountBruteForce(-2147483648)), "0");
    EXPECT_EQ(decimal(CountOptimized(-2147483648)), "0");
}

TEST(Oracle, countsPass2To63BetweenTheTwoAmounts) {
    constexpr Count kInt64Max = INT64_MAX;
    EXPECT_LE(oracleWays(1928569), kInt64Max);
    EXPECT_GT(oracleWays(1928570), kInt64Max);
}

} // namespace
