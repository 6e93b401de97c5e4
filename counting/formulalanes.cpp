#include "counting/formulalanes.h"

#if defined(__x86_64__)

#include <algorithm>
#include <immintrin.h>

namespace coincount::lanes {

namespace {

// How much G, and with it both factors of every lane, grows in one step of lanesPerStep(width)
// values of m.
constexpr std::uint64_t factorGrowth(std::int32_t width) {
    return static_cast<std::uint64_t>(5 * lanesPerStep(width) / 2);
}

// The same growth in both 32-bit halves of a lane's entry.
constexpr std::uint64_t packedGrowth(std::int32_t width) {
    return packedFactors(factorGrowth(width), factorGrowth(width));
}

constexpr std::uint64_t kLow32 = firstFactor(~std::uint64_t{0});

std::uint64_t* entry(FormulaLanes& lanes, std::int32_t slot) {
    return &lanes.factors[static_cast<std::size_t>(slot)];
}
const std::uint64_t* entry(const FormulaLanes& lanes, std::int32_t slot) {
    return &lanes.factors[static_cast<std::size_t>(slot)];
}

// The two lanes in general registers, each with its own subtotal, stepped in the same loop as
// the vector registers so that the integer units work while the vector unit does.
class GeneralLanes {
public:
    GeneralLanes(const FormulaLanes& lanes, std::int32_t width)
        : m_growth(factorGrowth(width))
        , m_equal(firstFactor(*entry(lanes, equalGeneralSlot(width))))
        , m_first(firstFactor(*entry(lanes, distinctGeneralSlot(width))))
        , m_second(secondFactor(*entry(lanes, distinctGeneralSlot(width)))) {}

    [[gnu::always_inline]] void step() {
        m_equalSubtotal += m_equal * m_equal;
        m_distinctSubtotal += m_first * m_second;
        m_equal += m_growth;
        m_first += m_growth;
        m_second += m_growth;
    }

    // The subtotals added into `count` and begun anew.
    void flushInto(Count& count) {
        count += m_equalSubtotal;
        count += m_distinctSubtotal;
        m_equalSubtotal = 0;
        m_distinctSubtotal = 0;
    }

    void store(FormulaLanes& lanes, std::int32_t width) const {
        *entry(lanes, equalGeneralSlot(width)) = packedFactors(m_equal, m_equal);
        *entry(lanes, distinctGeneralSlot(width)) = packedFactors(m_first, m_second);
    }

private:
    std::uint64_t m_growth;
    std::uint64_t m_equal;
    std::uint64_t m_first;
    std::uint64_t m_second;
    std::uint64_t m_equalSubtotal = 0;
    std::uint64_t m_distinctSubtotal = 0;
};

// The vector lanes' subtotals are flushed without leaving the registers: the high and the low
// 32 bits of each go into two wide lanes, `high` and `low`, of which the total is rebuilt at
// the end. A subtotal is below 2^63, so one flush of four registers adds below 2^33 to a lane
// of `high` and below 2^34 to one of `low`. A D has at most 2^31 / 25 values of m, so one call
// runs fewer than 2^24 steps of at least 10 of them, hence at most 2^17 flushes, and neither
// wide lane passes 2^51.
template <std::size_t Width>
Count wideTotal(const std::array<std::uint64_t, Width>& high,
                const std::array<std::uint64_t, Width>& low) {
    Count total = 0;
    for (std::size_t lane = 0; lane < Width; ++lane) {
        total += (Count{high[lane]} << 32) + low[lane];
    }
    return total;
}

} // namespace

// Both functions keep the lanes in registers for the whole run of steps and touch memory only
// at its start and end. Each step evaluates the formula once in every lane: a square in the
// lanes of equal factors, a product of the entry's low half with its high half, moved to the
// low half by a swap of the two (pshufd), in the others; pmuludq multiplies the low 32-bit
// halves of each 64-bit lane. The runs of at most kPairsPerSubtotal steps keep every lane's
// subtotal within its bound.
// They are written out twice, not as one template over the register type: g++ inlines the AVX2
// intrinsics only into a function compiled for AVX2, and a template or lambda does not take
// that target from the function that instantiates or encloses it.

// SSE2, on every x86-64 processor: four 128-bit registers of two lanes each.
Count stepSse2(FormulaLanes& lanes, std::int32_t steps) {
    constexpr std::int32_t kWidth = kSse2Width;
    const __m128i growth = _mm_set1_epi64x(packedGrowth(kWidth));
    const __m128i low32 = _mm_set1_epi64x(kLow32);
    __m128i equal[2];
    __m128i distinct[2];
    for (std::int32_t r = 0; r < 2; ++r) {
        equal[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entry(lanes, kWidth * r)));
        distinct[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(
            entry(lanes, distinctVectorSlot(kWidth) + kWidth * r)));
    }
    GeneralLanes general(lanes, kWidth);
    __m128i high = _mm_setzero_si128();
    __m128i low = _mm_setzero_si128();
    Count count = 0;
    for (; steps > 0; steps -= kPairsPerSubtotal) {
        __m128i subtotal[4] = {};
        for (std::int32_t step = std::min(steps, kPairsPerSubtotal); step > 0; --step) {
#pragma GCC unroll 2
            for (std::int32_t r = 0; r < 2; ++r) {
                subtotal[r] = _mm_add_epi64(subtotal[r], _mm_mul_epu32(equal[r], equal[r]));
                equal[r] = _mm_add_epi64(equal[r], growth);
                const __m128i swapped = _mm_shuffle_epi32(distinct[r], 0xb1);
                subtotal[2 + r] =
                    _mm_add_epi64(subtotal[2 + r], _mm_mul_epu32(distinct[r], swapped));
                distinct[r] = _mm_add_epi64(distinct[r], growth);
            }
            general.step();
        }
#pragma GCC unroll 4
        for (const __m128i& registerSubtotal : subtotal) {
            high = _mm_add_epi64(high, _mm_srli_epi64(registerSubtotal, 32));
            low = _mm_add_epi64(low, _mm_and_si128(registerSubtotal, low32));
        }
        general.flushInto(count);
    }
    for (std::int32_t r = 0; r < 2; ++r) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(entry(lanes, kWidth * r)), equal[r]);
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(entry(lanes, distinctVectorSlot(kWidth) + kWidth * r)),
            distinct[r]);
    }
    general.store(lanes, kWidth);
    std::array<std::uint64_t, kWidth> highLanes{};
    std::array<std::uint64_t, kWidth> lowLanes{};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(highLanes.data()), high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lowLanes.data()), low);
    return count + wideTotal(highLanes, lowLanes);
}

// AVX2: four 256-bit registers of four lanes each.
__attribute__((target("avx2"))) Count stepAvx2(FormulaLanes& lanes, std::int32_t steps) {
    constexpr std::int32_t kWidth = kAvx2Width;
    const __m256i growth = _mm256_set1_epi64x(packedGrowth(kWidth));
    const __m256i low32 = _mm256_set1_epi64x(kLow32);
    __m256i equal[2];
    __m256i distinct[2];
    for (std::int32_t r = 0; r < 2; ++r) {
        equal[r] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entry(lanes, kWidth * r)));
        distinct[r] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(
            entry(lanes, distinctVectorSlot(kWidth) + kWidth * r)));
    }
    GeneralLanes general(lanes, kWidth);
    __m256i high = _mm256_setzero_si256();
    __m256i low = _mm256_setzero_si256();
    Count count = 0;
    for (; steps > 0; steps -= kPairsPerSubtotal) {
        __m256i subtotal[4] = {};
        for (std::int32_t step = std::min(steps, kPairsPerSubtotal); step > 0; --step) {
#pragma GCC unroll 2
            for (std::int32_t r = 0; r < 2; ++r) {
                subtotal[r] = _mm256_add_epi64(subtotal[r], _mm256_mul_epu32(equal[r], equal[r]));
                equal[r] = _mm256_add_epi64(equal[r], growth);
                const __m256i swapped = _mm256_shuffle_epi32(distinct[r], 0xb1);
                subtotal[2 + r] =
                    _mm256_add_epi64(subtotal[2 + r], _mm256_mul_epu32(distinct[r], swapped));
                distinct[r] = _mm256_add_epi64(distinct[r], growth);
            }
            general.step();
        }
#pragma GCC unroll 4
        for (const __m256i& registerSubtotal : subtotal) {
            high = _mm256_add_epi64(high, _mm256_srli_epi64(registerSubtotal, 32));
            low = _mm256_add_epi64(low, _mm256_and_si256(registerSubtotal, low32));
        }
        general.flushInto(count);
    }
    for (std::int32_t r = 0; r < 2; ++r) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(entry(lanes, kWidth * r)), equal[r]);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(entry(lanes, distinctVectorSlot(kWidth) + kWidth * r)),
            distinct[r]);
    }
    general.store(lanes, kWidth);
    std::array<std::uint64_t, kWidth> highLanes{};
    std::array<std::uint64_t, kWidth> lowLanes{};
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(highLanes.data()), high);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lowLanes.data()), low);
    return count + wideTotal(highLanes, lowLanes);
}

} // namespace coincount::lanes

#endif
