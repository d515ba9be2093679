#pragma once

// Each design's channel as the parameter layout sets it up, for the voice tests and the golden
// renders.

#include "params/ChannelParameters.h"

namespace kestrum::test
{

// The closed-hat channel's defaults.
inline ChannelParameters closedHatDefaults()
{
    ChannelParameters p;
    p.tune = 420.0f;
    p.decay = 0.075f;
    p.tone = 0.7f;
    p.shape = 0.58f;
    p.noise = 0.24f;
    p.hatSaturation = 0.18f;
    p.hatGain = 1.08f;
    p.volume = 0.9f;
    return p;
}

// The rim-shot channel's defaults.
inline ChannelParameters rimDefaults()
{
    ChannelParameters p;
    p.volume = 0.72f;
    return p;
}

// The snare channel's defaults.
inline ChannelParameters snareDefaults()
{
    ChannelParameters p;
    p.tune = 265.0f;
    p.decay = 0.095f;
    p.tone = 0.48f;
    p.shape = 0.34f;
    p.noise = 0.78f;
    p.osc2On = 1.0f;
    p.osc2Tune = 520.0f;
    p.sp1200On = 0.0f;
    p.sp1200Cutoff = 0.82f;
    p.sp1200Resonance = 0.14f;
    p.snareLimit = 0.0f;
    p.volume = 0.76f;
    return p;
}

// The open-hat channel's defaults.
inline ChannelParameters openHatDefaults()
{
    ChannelParameters p;
    p.hatSaturation = 0.18f;
    p.hatGain = 1.08f;
    p.volume = 0.88f;
    return p;
}

// The shared tone block as the layout sets it up, per channel (Tune, Decay, Tone, Shape, Noise,
// Osc2Tune, FilterCutoff, FilterEnv, Volume), with the rest of that block at the layout defaults.
inline ChannelParameters layoutDefaults(float tune, float decay, float tone, float shape, float noise, float osc2Tune,
                                 float filterCutoff, float filterEnv, float volume)
{
    ChannelParameters p;
    p.tune = tune;
    p.decay = decay;
    p.tone = tone;
    p.shape = shape;
    p.noise = noise;
    p.hatSaturation = 0.0f;
    p.hatGain = 1.0f;
    p.fmAmount = 0.0f;
    p.foldback = 0.0f;
    p.osc2On = 0.0f;
    p.osc2Tune = osc2Tune;
    p.filterCutoff = filterCutoff;
    p.filterEnv = filterEnv;
    p.sp1200On = 0.0f;
    p.sp1200Cutoff = 0.5f;
    p.sp1200Resonance = 0.0f;
    p.snareLimit = 0.0f;
    p.sh101Attack = 0.025f;
    p.sh101Decay = 0.32f;
    p.sh101Sustain = 0.32f;
    p.sh101Release = 0.72f;
    p.volume = volume;
    return p;
}

inline ChannelParameters generalDrumDefaults() // channel 6
{
    auto p = layoutDefaults(92.0f, 0.55f, 0.32f, 0.62f, 0.24f, 0.0f, 0.42f, 0.0f, 0.68f);
    p.genAWaveform = 0;
    return p;
}

inline ChannelParameters bassDefaults() // channel 7
{
    auto p = layoutDefaults(260.0f, 0.34f, 0.58f, 0.48f, 0.46f, 390.0f, 0.51f, 0.46f, 0.66f);
    p.sh101Octave = 1;
    p.sh101Tune = 0.0f;
    p.sh101SawLevel = 0.82f;
    p.sh101PulseLevel = 0.42f;
    p.sh101PulseWidth = 0.5f;
    p.sh101SubDetune = 0.0f;
    p.sh101SubLevel = 0.72f;
    p.sh101SubType = 0;
    p.sh101Cutoff = 0.38f;
    p.sh101Resonance = 0.22f;
    p.sh101FilterEnv = 0.58f;
    p.sh101LfoRate = 2.0f;
    p.sh101LfoAmount = 0.65f;
    p.sh101LfoDestination = 0;
    return p;
}

inline ChannelParameters chordDefaults() // channel 8
{
    auto p = layoutDefaults(620.0f, 0.24f, 0.76f, 0.36f, 0.58f, 0.0f, 0.6f, 0.0f, 0.64f);
    p.genCSemMode = 0.0f;
    return p;
}

} // namespace kestrum::test
