#pragma once

#include <cstdint>

// The two ways of counting how many combinations of the coins 50, 25, 10, 5 and 1 pay an
// amount exactly: one that enumerates every combination and one that replaces the two
// innermost coin loops by a closed formula. Both are pure and keep no state.
namespace coincount {

/// The number of combinations. 128 bits wide because the count passes 2^63 - 1 from an
/// amount of 1928570 on, while an amount may be as large as 2^31 - 1.
__extension__ typedef __int128 Count;

/// Counts by enumeration: adds 1 once for every combination. Amounts below 0 give 0; an
/// amount outside -2147483648 ... 2147483647 throws std::out_of_range.
Count CountBruteForce(std::int64_t amount);

/// Counts with the closed formula for the 10-, 5- and 1-coins, once for each choice of
/// 50- and 25-coins. Amounts below 0 give 0; an amount outside -2147483648 ... 2147483647
/// throws std::out_of_range.
Count CountOptimized(std::int64_t amount);

} // namespace coincount
