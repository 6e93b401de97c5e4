#pragma once

#include "counting/coincount.h"
#include "counting/formulalanes.h"

#include <cstdint>

// What the counters are made of, for their tests and the benchmark; the program calls only
// coincount.h. The range guard, and the machine code that CountOptimized sums its formula
// with: the program takes the fastest path the processor runs, chosen once; tests and the
// benchmark name a path to check or time each one.
namespace coincount {

/// The range guard that both counters pass an amount through first: throws std::out_of_range
/// for an amount outside -2147483648 ... 2147483647. The count of the largest amount takes
/// days, so tests ask the guard itself whether it takes that amount.
void RequireCountableAmount(std::int64_t amount);

enum class FormulaPath {
    Scalar, ///< two streams of 64-bit products in general registers, on every processor
    Sse2,   ///< ten lanes: four 128-bit registers and two general ones, on every x86-64 processor
    Avx2,   ///< eighteen lanes: four 256-bit registers and two general ones, with AVX2
};

/// What the choice of a path depends on.
struct ProcessorFeatures {
    bool sse2 = false; ///< an x86-64 processor, and this program built for it
    bool avx2 = false; ///< AVX2, with the operating system saving the 256-bit registers
};

/// The features of the processor this program runs on.
ProcessorFeatures ThisProcessor();

/// Whether this build runs `path` on a processor with `features`.
bool RunsOn(FormulaPath path, ProcessorFeatures features);

/// The fastest path that a processor with `features` runs.
FormulaPath FastestPathFor(ProcessorFeatures features);

/// The path's name as tests and the benchmark print it: "Scalar", "Sse2" or "Avx2".
const char* NameOf(FormulaPath path);

/// Whether this build and this processor run `path`.
bool CanRun(FormulaPath path);

/// The path CountOptimized takes: FastestPathFor(ThisProcessor()), chosen at the first call.
FormulaPath ChosenFormulaPath();

/// The vector code that `path` steps its lanes with: lanes::stepSse2, lanes::stepAvx2, or
/// none for the scalar path.
lanes::StepFunction StepFunctionOf(FormulaPath path);

/// CountOptimized on `path`. A path that this processor cannot run throws
/// std::invalid_argument.
Count CountOptimizedOn(FormulaPath path, std::int64_t amount);

/// The combinations of 25-, 10-, 5- and 1-coins that pay `amount`, summed by the formula on
/// `path`: what CountOptimizedOn adds up once for each number of 50-coins. The whole count of
/// the largest amounts takes hours; this part of it, where the products and the subtotals are
/// largest, takes a fraction of a second. Amounts below 0 give 0.
Count CountWithoutFiftiesOn(FormulaPath path, std::int32_t amount);

} // namespace coincount
