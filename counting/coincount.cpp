#include "coincount.h"

namespace coincount {

Count CountBruteForce(std::int64_t amount) {
    if (amount < 0)
        return 0;
    Count count = 0;
    const auto fifties = static_cast<std::int32_t>(amount / 50);
    const auto rest = static_cast<std::int32_t>(amount % 50);
    for (std::int32_t k = 0; k <= fifties; ++k) {
        const std::int32_t d = rest + 50 * k;
        const std::int32_t quarters = d / 25;
        for (std::int32_t m = 0; m <= quarters; ++m) {
            const std::int32_t f = d % 25 + 25 * m;
            const std::int32_t dimes = f / 10;
            for (std::int32_t p = 0; p <= dimes; ++p) {
                const std::int32_t h = f % 10 + 10 * p;
                const std::int32_t nickels = h / 5;
                for (std::int32_t n = 0; n <= nickels; ++n) {
                    count += 1;
                    asm volatile("" : "+r"(count));
                }
            }
        }
    }
    return count;
}

Count CountOptimized(std::int64_t amount) {
    if (amount < 0)
        return 0;
    Count count = 0;
    const auto fifties = static_cast<std::int32_t>(amount / 50);
    const auto rest = static_cast<std::int32_t>(amount % 50);
    for (std::int32_t k = 0; k <= fifties; ++k) {
        const std::int32_t d = rest + 50 * k;
        const std::int32_t quarters = d / 25;
        for (std::int32_t m = 0; m <= quarters; ++m) {
            const std::int32_t f = d % 25 + 25 * m;
            const std::int64_t g = f / 10;
            const std::int64_t s = f % 10 / 5;
            count += (g + 1) * (g + s + 1);
        }
    }
    return count;
}

} // namespace coincount
