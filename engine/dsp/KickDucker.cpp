/*
 * Keeps a kick envelope that triggers or the kick's own signal raise and that decays with a 0.18 s
 * time constant. It turns the envelope into a gain for the other modules, and the duck switch
 * fades that gain in and out over 5 ms.
 */
#include "engine/dsp/KickDucker.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

void KickDucker::prepare(float sampleRate, bool duckOn) noexcept
{
    const float sr = std::max(sampleRate, 1.0f);
    decay = std::exp(-1.0f / (0.18f * sr));
    smoothing = std::exp(-1.0f / (0.005f * sr));
    envelope = 0.0f;
    amount = duckOn ? 1.0f : 0.0f;
}

void KickDucker::raise(float velocity) noexcept
{
    envelope = std::max(envelope, 0.5f + 0.5f * velocity);
}

float KickDucker::advance(bool duckOn) noexcept
{
    envelope *= decay;
    amount = smoothing * amount + (1.0f - smoothing) * (duckOn ? 1.0f : 0.0f);
    // At envelope 1 the gain is 0.32, and it never dips below 0.28.
    return 1.0f - amount * std::min(0.68f * envelope, 0.72f);
}

void KickDucker::followKick(float kickSum) noexcept
{
    envelope = std::max(envelope, std::clamp(2.6f * std::abs(kickSum), 0.0f, 1.25f));
}

} // namespace kestrum
