#pragma once

#include "counting/coincount.h"

#include <cstdint>

// The machine code that CountOptimized sums its formula with. The program takes the fastest
// path the processor runs, chosen once; tests and the benchmark name a path to check or time
// each one.
namespace coincount {

enum class FormulaPath {
    Scalar, ///< two streams of 64-bit products in general registers, on every processor
    Sse2,   ///< eight lanes in 128-bit registers, on every x86-64 processor
    Avx2,   ///< eight lanes in 256-bit registers, on x86-64 processors with AVX2
};

/// The path's name as tests and the benchmark print it: "Scalar", "Sse2" or "Avx2".
const char* NameOf(FormulaPath path);

/// Whether this build and this processor run `path`.
bool CanRun(FormulaPath path);

/// The path CountOptimized takes: the fastest one that CanRun, chosen at the first call.
FormulaPath ChosenFormulaPath();

/// CountOptimized on `path`. A path that this processor cannot run throws
/// std::invalid_argument.
Count CountOptimizedOn(FormulaPath path, std::int64_t amount);

/// The combinations of 25-, 10-, 5- and 1-coins that pay `amount`, summed by the formula on
/// `path`: what CountOptimizedOn adds up once for each number of 50-coins. The whole count of
/// the largest amounts takes hours; this part of it, where the products and the subtotals are
/// largest, takes a fraction of a second. Amounts below 0 give 0.
Count CountWithoutFiftiesOn(FormulaPath path, std::int32_t amount);

} // namespace coincount
