#pragma once

// The tape-style compressor that ends the kick's main model: partial gain reduction with make-up,
// a saturating stage with pre-emphasis, a little high-frequency smear and low-end build-up, and a
// DC blocker. At amount 0 it is out of the signal path.

namespace kestrum
{

class TapeCompressor
{
public:
    // Six values; all zero after reset and whenever the amount falls to 0.
    struct State
    {
        float reductionDb = 0.0f;   // g, at most 0
        float low2600 = 0.0f;       // l
        float low9000 = 0.0f;       // w
        float low85 = 0.0f;         // lo
        float dcPrevious = 0.0f;    // 5 Hz DC blocker
        float dcBlocked = 0.0f;
    };

    // Sets the fixed coefficients; clears the state.
    void prepare(double sampleRate) noexcept;
    void reset() noexcept { state = {}; }

    // amount 0..1; at 0.0001 or below it clears itself and returns x untouched.
    float process(float x, float amount) noexcept;

    // process() over `count` samples in place, stage by stage: the level detection, the gain and
    // the saturation as branch-free loops over the run, only the smoothing and the filters sample
    // by sample. Bit for bit what process() gives sample by sample.
    void processRun(float* samples, int count, float amount) noexcept;

    const State& getState() const noexcept { return state; }

    // Ends decayed memory (below -200 dBFS) at exactly zero; call while no signal comes in.
    void endDecays() noexcept;

    // All memory is zero: a zero input then gives zero out and leaves it so, at any amount.
    bool isSilent() const noexcept
    {
        const auto& s = state;
        return s.reductionDb == 0.0f && s.low2600 == 0.0f && s.low9000 == 0.0f && s.low85 == 0.0f
               && s.dcPrevious == 0.0f && s.dcBlocked == 0.0f;
    }

    static constexpr int maxStageLength = 64;

private:
    // Everything that depends on the amount alone; it moves only with the knob.
    void setAmount(float a) noexcept;
    // The compressor over at most maxStageLength samples, in place, at a clamped amount above 0.
    void processStages(float* x, int count, float a) noexcept;

    float coefficient2600 = 0.0f;
    float coefficient9000 = 0.0f;
    float coefficient85 = 0.0f;
    float pole5 = 0.0f;
    float attack = 0.0f;    // d(0.012)
    float release = 0.0f;   // d(0.11)
    State state;

    float cachedAmount = -1.0f;
    float cachedThreshold = 0.0f;
    float cachedDrive = 1.0f;
    float cachedRest = 0.0f;
    float cachedOutputGain = 1.0f;
};

} // namespace kestrum
