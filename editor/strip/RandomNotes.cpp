/*
 * Draws random step pitches for a channel and writes them into the step pitch parameters as
 * gestures.
 */
#include "editor/strip/RandomNotes.h"

#include "params/ChannelRoles.h"
#include "params/ParameterGesture.h"

namespace druvex
{

int RandomNotes::lowestPitch(int channel) noexcept
{
    return kestrum::ownPitchOf(channel) - 12;
}

int RandomNotes::pickPitch(int channel, juce::Random& random) noexcept
{
    // nextInt(36) gives 0..35, so with an own pitch of 60 the result lies in 48..83.
    return lowestPitch(channel) + random.nextInt(span);
}

juce::Random& RandomNotes::generator()
{
    static juce::Random random; // seeded from the system clock on first use
    return random;
}

void RandomNotes::apply(int channel, const std::array<juce::RangedAudioParameter*, 16>& stepOn,
                        const std::array<juce::RangedAudioParameter*, 16>& stepPitch, juce::Random& random)
{
    for (size_t i = 0; i < stepOn.size(); ++i)
    {
        // Steps whose parameters are missing, or whose normalised on value is below 0.5, keep
        // their pitch.
        if (stepOn[i] == nullptr || stepPitch[i] == nullptr || stepOn[i]->getValue() < 0.5f)
            continue;
        kestrum::setPlainValueWithGesture(*stepPitch[i], static_cast<float>(pickPitch(channel, random)));
    }
}

} // namespace druvex
