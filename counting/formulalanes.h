#pragma once

#include <array>
#include <cstdint>

// The formula loop of one D written for vector units: the m values are dealt to kFormulaLanes
// lanes, lane j taking m = j, j + 8, j + 16, ... One step evaluates the formula once in every
// lane and moves each lane 8 values of m on: F grows by 200, so G grows by 20 and F mod 10,
// and with it S, stays as it was.
namespace coincount::lanes {

constexpr std::int32_t kFormulaLanes = 8;
constexpr std::uint32_t kFactorGrowthPerStep = 20;

// Each lane's two factors of its next product, (G + 1) and (G + S + 1), and the sum of the
// products it has evaluated since its subtotal was last taken. Factors are below 2^28, so
// the 32 × 32 → 64-bit multiplies take them from the low half of each 64-bit entry, and each
// product is below 2^56: a subtotal of 128 products stays below 2^63, and the caller takes the
// subtotals at least every 128 steps.
struct FormulaLanes {
    std::array<std::uint64_t, kFormulaLanes> first;
    std::array<std::uint64_t, kFormulaLanes> second;
    std::array<std::uint64_t, kFormulaLanes> subtotal;
};

/// Runs `steps` steps on `lanes`, adding each lane's products to its subtotal.
using StepFunction = void (*)(FormulaLanes& lanes, std::int32_t steps);

#if defined(__x86_64__)
void stepSse2(FormulaLanes& lanes, std::int32_t steps);
void stepAvx2(FormulaLanes& lanes, std::int32_t steps);
#endif

} // namespace coincount::lanes
