#pragma once

#include <cstdint>

// Counters for comparison only, so that the benchmark can show what the library's counters gain
// over the loops as first written and what the 128-bit total of the closed form costs. Their totals
// are 64-bit and wrap from an amount of 1928570 on.
namespace reference {

/// The enumeration as first written, compiled with -O2; the empty asm keeps it enumerating.
std::int64_t literalBruteForce(std::int64_t amount);

/// The closed form as first written, two divisions per pair, compiled with -O2.
std::int64_t literalOptimized(std::int64_t amount);

/// The library's strength-reduced closed form with one 64-bit total instead of subtotals
/// flushed into 128 bits.
std::int64_t optimized64(std::int64_t amount);

} // namespace reference
