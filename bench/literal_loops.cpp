#include "bench/reference_counters.h"

namespace reference {

std::int64_t literalBruteForce(std::int64_t amount) {
    std::int64_t count = 0;
    const auto fifties = static_cast<std::int32_t>(amount / 50);
    const auto rest = static_cast<std::int32_t>(amount % 50);
    for (std::int32_t k = 0; k <= fifties; ++k) {
        const std::int32_t d = rest + 50 * k;
        for (std::int32_t m = 0; m <= d / 25; ++m) {
            const std::int32_t f = d % 25 + 25 * m;
            for (std::int32_t p = 0; p <= f / 10; ++p) {
                const std::int32_t h = f % 10 + 10 * p;
                for (std::int32_t n = 0; n <= h / 5; ++n) {
                    count += 1;
                    asm volatile("" : "+r"(count));
                }
            }
        }
    }
    return count;
}

std::int64_t literalOptimized(std::int64_t amount) {
    std::int64_t count = 0;
    const auto fifties = static_cast<std::int32_t>(amount / 50);
    const auto rest = static_cast<std::int32_t>(amount % 50);
    for (std::int32_t k = 0; k <= fifties; ++k) {
        const std::int32_t d = rest + 50 * k;
        for (std::int32_t m = 0; m <= d / 25; ++m) {
            const std::int32_t f = d % 25 + 25 * m;
            const std::int32_t g = f / 10;
            const std::int32_t s = f % 10 / 5;
            count += (std::int64_t{g} + 1) * (std::int64_t{g} + s + 1);
        }
    }
    return count;
}

} // namespace reference
