#include "counting/formulalanes.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace coincount::lanes {

// Both functions keep the lanes in registers for the whole run of steps and touch memory only
// at its start and end; a lane's 64-bit subtotal holds at most as many products as the caller
// gives steps, and the caller bounds those so that it cannot overflow.

// SSE2, on every x86-64 processor: four 128-bit registers of two 64-bit lanes each, lanes 0 and
// 1 in the first. pmuludq multiplies the low 32-bit halves of both lanes into 64-bit products.
void stepSse2(FormulaLanes& lanes, std::int32_t steps) {
    constexpr std::size_t kRegisters = kFormulaLanes / 2;
    __m128i first[kRegisters]{};
    __m128i second[kRegisters]{};
    __m128i subtotal[kRegisters]{};
    const __m128i growth = _mm_set1_epi64x(kFactorGrowthPerStep);
    for (std::size_t r = 0; r < kRegisters; ++r) {
        first[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&lanes.first[2 * r]));
        second[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&lanes.second[2 * r]));
    }
    for (std::int32_t step = 0; step < steps; ++step) {
#pragma GCC unroll 4
        for (std::size_t r = 0; r < kRegisters; ++r) {
            subtotal[r] = _mm_add_epi64(subtotal[r], _mm_mul_epu32(first[r], second[r]));
            first[r] = _mm_add_epi64(first[r], growth);
            second[r] = _mm_add_epi64(second[r], growth);
        }
    }
    for (std::size_t r = 0; r < kRegisters; ++r) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&lanes.first[2 * r]), first[r]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&lanes.second[2 * r]), second[r]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&lanes.subtotal[2 * r]), subtotal[r]);
    }
}

// AVX2: two 256-bit registers of four 64-bit lanes each, lanes 0 to 3 in the first. vpmuludq
// multiplies the low 32-bit halves of all four lanes into 64-bit products.
__attribute__((target("avx2"))) void stepAvx2(FormulaLanes& lanes, std::int32_t steps) {
    constexpr std::size_t kRegisters = kFormulaLanes / 4;
    __m256i first[kRegisters]{};
    __m256i second[kRegisters]{};
    __m256i subtotal[kRegisters]{};
    const __m256i growth = _mm256_set1_epi64x(kFactorGrowthPerStep);
    for (std::size_t r = 0; r < kRegisters; ++r) {
        first[r] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&lanes.first[4 * r]));
        second[r] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&lanes.second[4 * r]));
    }
    for (std::int32_t step = 0; step < steps; ++step) {
#pragma GCC unroll 2
        for (std::size_t r = 0; r < kRegisters; ++r) {
            subtotal[r] = _mm256_add_epi64(subtotal[r], _mm256_mul_epu32(first[r], second[r]));
            first[r] = _mm256_add_epi64(first[r], growth);
            second[r] = _mm256_add_epi64(second[r], growth);
        }
    }
    for (std::size_t r = 0; r < kRegisters; ++r) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&lanes.first[4 * r]), first[r]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&lanes.second[4 * r]), second[r]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(&lanes.subtotal[4 * r]), subtotal[r]);
    }
}

} // namespace coincount::lanes

#endif
