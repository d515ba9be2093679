#pragma once

// Jumps the 32-bit xorshift noise register (13, 17, 5) ahead by any number of steps at once. Each
// step is linear over GF(2), so n steps are the step matrix to the n-th power; the powers for
// n = 2^k are built at compile time, and a jump applies one per set bit of n (at most 64
// matrix-vector products of 32 words). A voice that rests does not draw its noise; this catches
// the register up when the voice wakes, exactly as if every draw had been made.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestrum::dsp
{

namespace xorshift
{
constexpr uint32_t step(uint32_t s) noexcept
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

// A 32x32 bit matrix by its columns: column i is the image of bit i.
using Matrix = std::array<uint32_t, 32>;

constexpr uint32_t transform(const Matrix& m, uint32_t v) noexcept
{
    uint32_t r = 0;
    for (int i = 0; i < 32; ++i)
        if ((v >> i) & 1u)
            r ^= m[static_cast<std::size_t>(i)];
    return r;
}

constexpr std::array<Matrix, 64> makePowers() noexcept
{
    std::array<Matrix, 64> powers {};
    for (int i = 0; i < 32; ++i)
        powers[0][static_cast<std::size_t>(i)] = step(1u << i);
    for (std::size_t k = 1; k < powers.size(); ++k)
        for (std::size_t i = 0; i < 32; ++i)
            powers[k][i] = transform(powers[k - 1], powers[k - 1][i]);
    return powers;
}

// powers[k] advances the register by 2^k steps.
inline constexpr std::array<Matrix, 64> powers = makePowers();
} // namespace xorshift

// The register after n steps from `state`.
inline uint32_t xorshiftJump(uint32_t state, uint64_t n) noexcept
{
    for (std::size_t k = 0; n != 0; ++k, n >>= 1)
        if (n & 1u)
            state = xorshift::transform(xorshift::powers[k], state);
    return state;
}

} // namespace kestrum::dsp
