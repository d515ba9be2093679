/*
 * Records the sixteen step velocities before and after one randomise call so that switching off
 * can restore them. Switching on reads the values, calls the callback if one is set, then reads
 * them again. Switching off writes a saved value back only where the step still equals its
 * randomised value, then forgets both. A missing parameter reads as 0 and is never written.
 */
#include "editor/strip/VelocityRandomiser.h"

#include "params/ParameterGesture.h"

namespace druvex
{

VelocityRandomiser::VelocityRandomiser(Velocities stepVelocities, std::function<void()> randomiseAll)
    : velocities(stepVelocities), randomise(std::move(randomiseAll))
{
}

std::array<float, 16> VelocityRandomiser::read() const
{
    std::array<float, 16> values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = velocities[i] != nullptr ? velocities[i]->getValue() : 0.0f;
    return values;
}

void VelocityRandomiser::userSwitched(bool on)
{
    if (on)
    {
        // A second press while already random keeps the velocities from before the first.
        Memory memory;
        memory.before = remembered ? remembered->before : read();
        if (randomise)
            randomise();
        memory.after = read();
        remembered = memory;
        return;
    }

    if (!remembered)
        return;
    const auto now = read();
    for (size_t i = 0; i < velocities.size(); ++i)
        if (velocities[i] != nullptr && now[i] == remembered->after[i])
            kestrum::setParameterWithGesture(*velocities[i], remembered->before[i]);
    remembered.reset();
}

} // namespace druvex
