#pragma once

#include <cstdint>
#include <cstring>

namespace kestrum
{

// a when c, else b; by bit masks, which keeps g++ from turning the choice into a branch (it
// does that to a plain ?: whose result feeds more arithmetic, and then cannot vectorise).
inline float chooseBits(bool c, float a, float b) noexcept
{
    uint32_t ua, ub;
    std::memcpy(&ua, &a, sizeof ua);
    std::memcpy(&ub, &b, sizeof ub);
    const uint32_t mask = c ? 0xffffffffu : 0u;
    const uint32_t r = (ua & mask) | (ub & ~mask);
    float out;
    std::memcpy(&out, &r, sizeof out);
    return out;
}

} // namespace kestrum
