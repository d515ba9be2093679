#pragma once

// A second-order IIR section in transposed direct form II, with its coefficients stored inline.
// It computes sample for sample what juce::dsp::IIR::Filter<float> computes with a second-order
// coefficient object (the same normalisation by a0, the same operation order, float state), but
// changing its coefficients never allocates, so it may be redesigned on the audio thread.

#include <array>
#include <cmath>

namespace kestrum
{

class TransposedBiquad
{
public:
    // Coefficients as the cookbook gives them; all are divided by a0 (an a0 of exactly zero gives
    // all-zero coefficients rather than infinities). The state is kept.
    void setCoefficients(float b0, float b1, float b2, float a0, float a1, float a2) noexcept
    {
        const float a0Inverse = a0 != 0.0f ? 1.0f / a0 : 0.0f;
        coefficients = { b0 * a0Inverse, b1 * a0Inverse, b2 * a0Inverse, a1 * a0Inverse, a2 * a0Inverse };
    }

    float processSample(float x) noexcept
    {
        const auto& c = coefficients;
        const float y = (c[0] * x) + state[0];
        state[0] = (c[1] * x) - (c[3] * y) + state[1];
        state[1] = (c[2] * x) - (c[4] * y);
        return y;
    }

    void reset() noexcept { state = {}; }

    // For loops that keep the state in registers over a run and hand it back at its end.
    std::array<float, 2>& stateForRun() noexcept { return state; }

    // Ends a decayed ring at exactly zero (both states below -200 dBFS), so a section with
    // nothing left in it can be recognised as silent.
    void endDecay() noexcept
    {
        if (std::abs(state[0]) < 1.0e-10f && std::abs(state[1]) < 1.0e-10f)
            state = {};
    }

    bool isSilent() const noexcept { return state[0] == 0.0f && state[1] == 0.0f; }

    // A band at 0 dB comes out of the designs with b equal to a, and from an empty state such a
    // section gives y = x exactly and its state stays exactly zero (c1 x - c1 x and c2 x - c2 x
    // are +0): running it changes nothing, so it may be left out.
    bool passesThrough() const noexcept
    {
        const auto& c = coefficients;
        return c[0] == 1.0f && c[1] == c[3] && c[2] == c[4] && isSilent();
    }

    // b0, b1, b2, a1, a2 after normalisation.
    const std::array<float, 5>& getCoefficients() const noexcept { return coefficients; }
    const std::array<float, 2>& getState() const noexcept { return state; }

private:
    std::array<float, 5> coefficients { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    std::array<float, 2> state {};
};

} // namespace kestrum
