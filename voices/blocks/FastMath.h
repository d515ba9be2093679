#pragma once

// Bounded-error replacements for the library's exp, log, tanh and sin on the per-sample audio path.
// glibc's tanhf costs about 17 ns for the inputs the saturators see and ran some seventy times a
// sample; these cost a few nanoseconds, have no branches (both halves of tanh are computed and
// one is selected, so loops over arrays of them vectorise) and need nothing beyond baseline
// x86-64. Their bounds, checked against the library across the whole float range in the tests:
//
//   fastExp(x)   relative error below 2e-7 for x in [-87, 88]; clamped to that range outside it
//   fastLog(x)   natural log; relative error below 1.5e-7 (measured 8e-8) for positive normal x,
//                exactly 0 at 1 (what a level detector that floors its input sees); not for
//                zero, subnormals, negatives, infinities or NaN
//   fastTanh(x)  relative error below 3e-7 everywhere (measured 1.5e-7, as good as glibc's
//                tanhf, which is 1.6e-7 from the true value); exact sign, +-1 at +-inf
//   fastSin(x)   absolute error below 1.5e-7 for |x| <= 4096 (an oscillator's wrapped phase is in
//                [0, 2 pi)); beyond that the reduction loses its exactness and the result is
//                not bounded. NaN for a NaN or an infinity, as the library gives
//
// Both keep NaN as NaN, so the engine's finiteness checks still see a broken input.
//
// Not for anything whose error accumulates over a note (an oscillator's phase increment, a
// feedback loop that runs into self-oscillation): there a one-ulp difference grows, and the
// library functions stay.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace kestrum::dsp
{

namespace fastmath
{
inline uint32_t bitsOf(float x) noexcept
{
    uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

inline float floatOf(uint32_t u) noexcept
{
    float x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// c ? a : b, by a bit mask: g++ turns a ?: on a comparison with a constant into control flow,
// and a loop with control flow in it is not vectorised; this stays a choice between values.
inline float select(bool c, float a, float b) noexcept
{
    const uint32_t mask = 0u - static_cast<uint32_t>(c);
    return floatOf((bitsOf(a) & mask) | (bitsOf(b) & ~mask));
}
} // namespace fastmath

namespace fastmath
{
// fastExp and fastTanh with the way their few choices are made as a parameter: choose(c, a, b)
// is c ? a : b. The plain functions below take a ?:, which g++ may turn into a branch that skips
// the half not needed (the faster form inside a loop that waits on its last sample); the lane forms
// take a bit-mask select, which keeps a loop of them vectorisable. Both give the same bits.
template <typename Choose>
inline float expWith(float x, Choose choose) noexcept
{
    // Written with comparisons rather than std::clamp so that a NaN passes through.
    x = choose(x < -87.0f, -87.0f, choose(x > 88.0f, 88.0f, x));

    // n = round(x / ln 2) by the 1.5 * 2^23 trick: adding it leaves n in the low mantissa bits,
    // with no float-to-int conversion (which a NaN would make undefined).
    constexpr float roundingShift = 12582912.0f;
    const float shifted = x * 1.44269504088896341f + roundingShift;
    const float n = shifted - roundingShift;

    // r = x - n ln 2 in two parts, so r stays exact to a few ulps; |r| <= ln 2 / 2.
    const float r = (x - n * 0.693359375f) + n * 2.12194440e-4f;

    // e^r = 1 + r + r^2 P(r), a minimax fit on [-ln 2 / 2, ln 2 / 2].
    float p = 1.9875691500e-4f;
    p = p * r + 1.3981999507e-3f;
    p = p * r + 8.3334519073e-3f;
    p = p * r + 4.1665795894e-2f;
    p = p * r + 1.6666665459e-1f;
    p = p * r + 5.0000001201e-1f;
    const float er = 1.0f + r + r * r * p;

    // 2^n from n's bits: -126 <= n <= 127 within the clamped range, so this is a normal float.
    const uint32_t scaleBits = (bitsOf(shifted) - bitsOf(roundingShift) + 127u) << 23;
    return er * floatOf(scaleBits);
}

} // namespace fastmath

inline float fastLog(float x) noexcept
{
    // x = 2^e m with m in [sqrt(1/2), sqrt(2)), read off the bits; then log x = e ln 2 + log m.
    const uint32_t bits = fastmath::bitsOf(x);
    const float half = fastmath::floatOf((bits & 0x007fffffu) | 0x3f000000u); // [0.5, 1)
    const bool low = half < 0.707106781186547524f;
    const float e = static_cast<float>(static_cast<int32_t>(bits >> 23) - 126 - (low ? 1 : 0));
    const float f = low ? half + half - 1.0f : half - 1.0f; // m - 1, exact

    // log(1 + f) = f - f^2 / 2 + f^3 P(f), a minimax fit on [sqrt(1/2) - 1, sqrt(2) - 1].
    const float z = f * f;
    float p = 7.0376836292e-2f;
    p = p * f - 1.1514610310e-1f;
    p = p * f + 1.1676998740e-1f;
    p = p * f - 1.2420140846e-1f;
    p = p * f + 1.4249322787e-1f;
    p = p * f - 1.6668057665e-1f;
    p = p * f + 2.0000714765e-1f;
    p = p * f - 2.4999993993e-1f;
    p = p * f + 3.3333331174e-1f;
    // ln 2 in two parts, so e ln 2 keeps its accuracy next to the small log m.
    const float y = f * z * p + e * -2.12194440e-4f - 0.5f * z;
    return f + y + e * 0.693359375f;
}

namespace fastmath
{
template <typename Choose>
inline float tanhWith(float x, Choose choose) noexcept
{
    // |x| beyond 9.5 rounds to +-1 in single precision either way.
    const float a0 = std::fabs(x);
    const float a = choose(a0 > 9.5f, 9.5f, a0);

    // Small |x|: an odd minimax polynomial, free of the cancellation in 1 - 2 / (e^2x + 1).
    const float z = a * a;
    float p = -5.70498872745e-3f;
    p = p * z + 2.06390887954e-2f;
    p = p * z - 5.37397155531e-2f;
    p = p * z + 1.33314422036e-1f;
    p = p * z - 3.33332819422e-1f;
    const float small = a + a * z * p;

    const float large = 1.0f - 2.0f / (expWith(2.0f * a, choose) + 1.0f);

    // A NaN fails the comparison and takes the large branch, where it stays NaN.
    const float t = choose(a < 0.625f, small, large);
    return std::copysign(t, x);
}

inline float ternary(bool c, float a, float b) noexcept
{
    return c ? a : b;
}
} // namespace fastmath

inline float fastExp(float x) noexcept
{
    return fastmath::expWith(x, fastmath::ternary);
}

inline float fastTanh(float x) noexcept
{
    return fastmath::tanhWith(x, fastmath::ternary);
}

inline float fastSin(float x) noexcept
{
    // n = round(x / pi) by the same shift as in fastExp; sin x = (-1)^n sin(x - n pi).
    constexpr float roundingShift = 12582912.0f;
    const float shifted = x * 0.318309886183790672f + roundingShift;
    const float n = shifted - roundingShift;

    // x - n pi in three parts: the first two have 8 and 11 significant bits, so their products
    // with |n| <= 1304 are exact and so are the subtractions, which keeps r accurate right next
    // to the zeros of sin; |r| <= pi / 2.
    const float r = ((x - n * 3.140625f) - n * 9.67502593994140625e-4f) - n * 1.509957990978376432e-7f;

    // sin r by its Taylor series to r^13: the first term left out is below 7e-10 at pi / 2.
    const float z = r * r;
    float p = 1.0f / 6227020800.0f;
    p = p * z - 1.0f / 39916800.0f;
    p = p * z + 1.0f / 362880.0f;
    p = p * z - 1.0f / 5040.0f;
    p = p * z + 1.0f / 120.0f;
    p = p * z - 1.0f / 6.0f;
    const float s = r + r * z * p;

    // n's lowest bit is the lowest bit of the shifted sum; an odd n turns the sign over.
    const uint32_t flip = fastmath::bitsOf(shifted) << 31;
    return fastmath::floatOf(fastmath::bitsOf(s) ^ flip);
}

} // namespace kestrum::dsp
