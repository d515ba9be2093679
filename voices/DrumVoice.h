#pragma once

#include "params/ChannelParameters.h"
#include "params/VoiceType.h"
#include "voices/blocks/DspBlocks.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kestrum
{

// One sound generator. Each design derives from this class and keeps its own state; the engine
// holds sixteen of them and renders each in runs of samples between steps and MIDI events.
// Nothing here allocates, locks or throws once constructed.
class DrumVoice
{
public:
    virtual ~DrumVoice() = default;

    // A bitwise copy of this voice, noise state included: the extra voices of a polyphonic
    // channel are made this way and therefore run identical noise.
    virtual std::unique_ptr<DrumVoice> clone() const = 0;

    VoiceType getType() const noexcept { return voiceType; }

    void prepare(double sampleRate);
    void reset();
    void trigger(float velocity, float pitchRatio);

    // Next mono output sample, already scaled by the channel volume.
    float process(const ChannelParameters& p)
    {
        if (resting)
        {
            ++restingSamples;
            advanceWhileResting(p, 1);
            return 0.0f;
        }
        return render(p) * p.volume;
    }

    // The next `count` samples of process(p) into `out` (overwritten), bit for bit the same as
    // calling process() that many times. One record holds for the whole run, so a design works
    // out what depends only on the parameters once per run instead of once per sample. A voice
    // that comes to rest stops rendering there and fills the rest of the run with zeros.
    void processRun(const ChannelParameters& p, float* out, int count)
    {
        const int rendered = resting ? 0 : renderRun(p, out, count);
        for (int i = 0; i < rendered; ++i)
            out[i] *= p.volume;
        for (int i = rendered; i < count; ++i)
            out[i] = 0.0f;
        restingSamples += static_cast<uint64_t>(count - rendered);
        if (rendered < count)
            advanceWhileResting(p, count - rendered);
    }

    // A resting voice's output and signal state (envelopes, filters, resonators, compressors)
    // are exactly zero and stay so until the next trigger: decays end at exactly zero below
    // about -200 dBFS, and a design rests once everything it would add is zero. Its free-running
    // state (noise register, oscillator phases) is not advanced while it rests but caught up on
    // demand at the next note, so the engine can skip a resting voice outright and still render
    // exactly what running it would have rendered.
    bool isResting() const noexcept { return resting; }

    float getSampleRate() const noexcept { return sampleRate; }
    float getVelocity() const noexcept { return velocity; }
    float getPitchRatio() const noexcept { return pitchRatio; }
    uint32_t getNoiseState() const noexcept { return noise.state; }

protected:
    explicit DrumVoice(VoiceType type) noexcept : voiceType(type) {}
    DrumVoice(const DrumVoice&) = default;
    DrumVoice& operator=(const DrumVoice&) = default;

    // Design hooks. prepareDesign runs before the reset that prepare() ends with; resetDesign
    // returns the design's signal state to silence but keeps coefficients set by prepareDesign.
    virtual void prepareDesign(double /*sampleRate*/) {}
    virtual void resetDesign() {}
    virtual void onTrigger() {}
    virtual float render(const ChannelParameters& p) = 0;
    // A design that derives coefficients from the parameters overrides this to derive them once
    // and then run its per-sample code with them; render() must stay the same computation. It
    // returns how many samples it rendered: fewer than `count` when the voice came to rest.
    virtual int renderRun(const ChannelParameters& p, float* out, int count)
    {
        int i = 0;
        for (; i < count && ! resting; ++i)
            out[i] = render(p);
        return i;
    }

    // Catches the free-running state up by the samples spent resting (the default has none).
    virtual void wake(uint64_t /*samplesRested*/) {}

    // Free-running state that cannot be caught up in one jump bit for bit (a float phase that
    // wraps) is advanced here, sample by sample but with nothing else of the voice, for each
    // `count` samples spent resting.
    virtual void advanceWhileResting(const ChannelParameters& /*p*/, int /*count*/) {}

    // A design calls this after each sample with whether its output and signal state are all
    // exactly zero; the voice then rests from the next sample on.
    void restWhen(bool quiet) noexcept { resting = quiet; }

    // Most designs start their envelopes at the trigger velocity.
    void setEnvelopesToVelocity() noexcept
    {
        envelopes.fill(velocity);
        velocityEnvelope = velocity;
    }

    VoiceType voiceType;
    float sampleRate = 44100.0f;
    float inverseSampleRate = 1.0f / 44100.0f;
    double sampleRateDouble = 44100.0;
    float velocity = 1.0f;
    float pitchRatio = 1.0f;
    std::array<float, 4> envelopes {};
    float velocityEnvelope = 0.0f;
    dsp::WhiteNoise noise;
    std::array<dsp::OnePole, 8> onePoles {};

private:
    bool resting = false;
    uint64_t restingSamples = 0;
};

// Convenience base giving each design its clone() without repeating it.
template <typename Derived>
class DrumVoiceDesign : public DrumVoice
{
public:
    std::unique_ptr<DrumVoice> clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

protected:
    using DrumVoice::DrumVoice;
};

} // namespace kestrum
