#pragma once

#include "counting/coincount.h"

#include <array>
#include <cstdint>

// The formula loop of one D written for vector units. A step evaluates the formula for
// lanesPerStep(W) consecutive values of m, W being the 64-bit lanes of one vector register:
// four registers of W lanes and two lanes in general registers, which the processor runs beside
// the vector unit. Lane j takes m = j, j + L, j + 2L, ... with L = lanesPerStep(W), an even
// number: a step adds 25·L to F, a multiple of 50, so G grows by 5·L/2 while F mod 10, and
// with it S, stays as it was in every lane.
//
// S alternates with m, so half of the lanes have S = 0 and their two factors are equal. Those
// lanes take the first two registers and the first general lane; a product there is the square
// of the factor, one instruction fewer than a product of two different factors.
namespace coincount::lanes {

/// 64-bit lanes in a 128-bit (SSE2) and in a 256-bit (AVX2) register.
constexpr std::int32_t kSse2Width = 2;
constexpr std::int32_t kAvx2Width = 4;

constexpr std::int32_t lanesPerStep(std::int32_t width) {
    return 4 * width + 2;
}

constexpr std::int32_t kMostLanes = lanesPerStep(kAvx2Width);

// Every partial amount is at most 2^31 - 1, so G = F div 10 is at most 214748364 and one
// product (G + 1)·(G + S + 1) is below 214748366^2 < 4.62e16 < 2^56. A 64-bit subtotal of
// 128 such products stays below 5.91e18 < 2^63 - 1, so every subtotal, the scalar path's, each
// vector lane's and each general lane's alike, takes at most 128 products before it is added
// into something wider.
constexpr std::int32_t kPairsPerSubtotal = 128;

// Where each group of lanes starts in FormulaLanes, for registers of `width` lanes: the two
// registers of equal factors, the two of different factors, then the general lane of equal
// factors and the general lane of different factors.
constexpr std::int32_t distinctVectorSlot(std::int32_t width) {
    return 2 * width;
}
constexpr std::int32_t equalGeneralSlot(std::int32_t width) {
    return 4 * width;
}
constexpr std::int32_t distinctGeneralSlot(std::int32_t width) {
    return 4 * width + 1;
}

// Each lane's two factors of its next product, (G + 1) in the low and (G + S + 1) in the high
// 32 bits of its entry: both grow by the same amount each step, so one 64-bit addition moves
// them together. Factors stay below 2^28 (F is below 2^31 + 25·kMostLanes), so neither half
// carries into the other.
struct FormulaLanes {
    std::array<std::uint64_t, kMostLanes> factors;
};

constexpr std::uint64_t packedFactors(std::uint64_t first, std::uint64_t second) {
    return first | second << 32;
}
constexpr std::uint64_t firstFactor(std::uint64_t entry) {
    return entry & 0xffffffff;
}
constexpr std::uint64_t secondFactor(std::uint64_t entry) {
    return entry >> 32;
}

/// Runs `steps` steps on `lanes`, leaving each lane at its next product, and returns the sum
/// of the products evaluated.
using StepFunction = Count (*)(FormulaLanes& lanes, std::int32_t steps);

#if defined(__x86_64__)
Count stepSse2(FormulaLanes& lanes, std::int32_t steps);
Count stepAvx2(FormulaLanes& lanes, std::int32_t steps);
#endif

} // namespace coincount::lanes
