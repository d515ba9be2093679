/*
 * Maps the normalised delay-time parameter to seconds, either as one of nine tempo divisions or as
 * a free time, and formats it for display. The synced length and its label both come from
 * delayDivisionIndex, so they agree.
 */
#include "engine/dsp/DelayTime.h"

#include <algorithm>
#include <cmath>

namespace kestrum
{

const std::array<float, numDelayDivisions> delayQuarterNoteMultipliers {
    0.125f, 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 3.0f, 4.0f
};

const std::array<const char*, numDelayDivisions> delayDivisionNames {
    "1/32", "1/16", "1/8", "1/8D", "1/4", "1/4D", "1/2", "1/2D", "1/1"
};

int delayDivisionIndex(float delayTime) noexcept
{
    // Written so that a NaN lands on the shortest division instead of an undefined rounding.
    const float t = delayTime > 0.0f ? std::min(delayTime, 1.0f) : 0.0f;
    // Steps of 1/8 over 0..1: 0.5 gives 4, the 1/4 entry, and 0.06 rounds to 0.
    return static_cast<int>(std::lround(t * 8.0f));
}

float delayTimeSeconds(float delayTime, bool sync, float tempo) noexcept
{
    if (sync)
    {
        // Tempo is capped at 300 BPM, and below 30 a quarter note lasts 2 s. At 120 BPM and 0.5
        // this gives 0.5 s.
        const float quarterNote = tempo >= 30.0f ? 60.0f / std::min(tempo, 300.0f) : 2.0f;
        return quarterNote * delayQuarterNoteMultipliers[static_cast<size_t>(delayDivisionIndex(delayTime))];
    }

    if (! (delayTime >= 0.0f))
        return 0.02f;

    // Free time runs from 20 ms to 2 s: 0.5 gives 1.01 s, shown as 1010 MS.
    return 0.02f + 1.98f * std::min(delayTime, 1.0f);
}

std::string delayTimeDisplayText(float delayTime, bool sync, float tempo)
{
    if (sync)
        return delayDivisionNames[static_cast<size_t>(delayDivisionIndex(delayTime))];

    const long ms = std::lround(delayTimeSeconds(delayTime, false, tempo) * 1000.0f);
    return std::to_string(ms) + " MS";
}

} // namespace kestrum
