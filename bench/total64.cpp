#include "bench/reference_counters.h"

namespace reference {

namespace {

// (G + 1)·(G + S + 1) for the quotients of one stream.
std::int64_t formula(std::int32_t g, std::int32_t s) {
    return (std::int64_t{g} + 1) * (std::int64_t{g} + s + 1);
}

} // namespace

// The even and the odd m of one D as two streams in which G grows by 5 per step.
std::int64_t optimized64(std::int64_t amount) {
    std::int64_t count = 0;
    const auto fifties = static_cast<std::int32_t>(amount / 50);
    const auto rest = static_cast<std::int32_t>(amount % 50);
    for (std::int32_t k = 0; k <= fifties; ++k) {
        const std::int32_t d = rest + 50 * k;
        const std::int32_t quarters = d / 25;
        std::int32_t gEven = d % 25 / 10;
        const std::int32_t sEven = d % 25 % 10 / 5;
        std::int32_t gOdd = (d % 25 + 25) / 10;
        const std::int32_t sOdd = (d % 25 + 25) % 10 / 5;
        for (std::int32_t step = 0; step < (quarters + 1) / 2; ++step, gEven += 5, gOdd += 5) {
            count += formula(gEven, sEven);
            count += formula(gOdd, sOdd);
        }
        if (quarters % 2 == 0) {
            count += formula(gEven, sEven);
        }
    }
    return count;
}

} // namespace reference
