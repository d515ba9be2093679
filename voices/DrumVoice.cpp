/*
 * Sets the voice's sample rate, returns its shared state to silence and starts notes. prepare()
 * runs the design's hook and then reset(). Both reset() and trigger() pass a resting voice's count
 * of rested samples to wake() before clearing it, so its free-running state catches up.
 */
#include "voices/DrumVoice.h"

#include <algorithm>

namespace kestrum
{

void DrumVoice::prepare(double newSampleRate)
{
    // A rate of zero or below becomes 1 Hz, which keeps the inverse finite.
    const double sr = std::max(newSampleRate, 1.0);
    sampleRateDouble = sr;
    sampleRate = static_cast<float>(sr);
    inverseSampleRate = 1.0f / sampleRate;

    for (auto& filter : onePoles)
    {
        filter.sampleRate = sampleRate;
        // The 0.45 factor keeps the default cut-off below Nyquist at low rates: at 2000 Hz it is
        // 900.
        filter.setCutoff(std::min(1000.0f, 0.45f * sampleRate));
    }

    prepareDesign(sr);
    reset();
}

void DrumVoice::reset()
{
    envelopes.fill(0.0f);
    velocityEnvelope = 0.0f;
    for (auto& filter : onePoles)
        filter.state = 0.0f;
    // The noise runs on across resets, rest included.
    if (resting)
        wake(restingSamples);
    resting = false;
    restingSamples = 0;
    resetDesign();
}

void DrumVoice::trigger(float newVelocity, float newPitchRatio)
{
    velocity = std::clamp(newVelocity, 0.05f, 1.0f);
    pitchRatio = std::clamp(newPitchRatio, 0.125f, 8.0f);
    if (resting)
    {
        resting = false;
        wake(restingSamples);
        restingSamples = 0;
    }
    onTrigger();
}

} // namespace kestrum
