#pragma once

#include "voices/DrumVoice.h"
#include "voices/blocks/EqBand.h"
#include "voices/blocks/HatDriveStage.h"
#include "voices/TevHat9Voice.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestrum
{

// "TEV HAT 9 Open": the embedded open-hat recording through a pitchable player, an accent-driven
// brightness filter, a resonant ladder, a saturator, the shared drive stage, a 12-bit converter
// and the three-band "GS3" equaliser before or after drive and converter.
class TevHat9OpenVoice final : public DrumVoiceDesign<TevHat9OpenVoice>
{
public:
    TevHat9OpenVoice() noexcept : DrumVoiceDesign(VoiceType::TevHat9Open) {}

    // Replaces the recording (same rules as TevHat9Voice::loadFromWav). prepare() loads the
    // embedded one the first time it runs unless a recording was given here before. Not for the
    // audio thread.
    bool loadSample(const uint8_t* wavBytes, size_t size) noexcept;

    const TevHat9Voice& sampleBlock() const noexcept { return block; }
    const TevHat9Voice::Player& currentPlayer() const noexcept { return player; }

protected:
    void prepareDesign(double sampleRate) override;
    void resetDesign() override;
    void onTrigger() override;
    float render(const ChannelParameters& p) override;
    void advanceWhileResting(const ChannelParameters& p, int count) override;
    int renderRun(const ChannelParameters& p, float* out, int count) override;

private:
    // Once the sample has played out and every memory of the chain has ended (below -200 dBFS,
    // then exactly zero), the voice gives exactly zero and rests. While it rests only the
    // controls with a memory of their own move: the ladder's cut-off and resonance glides, the
    // equaliser crossfades and the equaliser band designs.
    void settle() noexcept;
    // The ladder's cut-off and resonance for one sample; false when the ladder is out.
    bool advanceLadderControls(const ChannelParameters& p) noexcept;
    void advanceEqualiserControls(const ChannelParameters& p) noexcept;

    float processLadder(float y, const ChannelParameters& p, float accent) noexcept;

    // renderRun works through its run in chunks of at most this many samples, each one stage at a
    // time over small arrays: the recursive stages as tight loops, the rest as plain loops that
    // the compiler vectorises. Every sample sees the same arithmetic as render().
    static constexpr int chunkSize = HatDriveStage::maxRun;
    // One chunk of renderRun; returns the samples rendered (fewer than n when the voice came to
    // rest). `restFrom` and `silent` follow settle(): from sample restFrom on the note has
    // stopped, decays end after each sample, and silent[i] is cleared where something is left.
    int renderChunk(const ChannelParameters& p, float* out, int n) noexcept;
    void equaliserRun(float* y, int n, const ChannelParameters& p, std::array<EqBand, 3>& bands, bool active,
                      dsp::LinearRamp& mix, int restFrom, uint8_t* silent) noexcept;
    float processHat9Gs3Eq(float x, const ChannelParameters& p, std::array<EqBand, 3>& bands, bool active,
                           dsp::LinearRamp& mix) noexcept;

    struct PendingTrigger
    {
        float velocity = 1.0f;
        float pitchRatio = 1.0f;
        bool pending = false;
    };

    TevHat9Voice block;
    bool tableFilled = false;
    PendingTrigger hatTrigger;
    TevHat9Voice::Player player;

    // Brightness low-pass and DC blocker.
    float brightness = 0.0f;
    float dcInput = 0.0f;
    float dcOutput = 0.0f;

    // Ladder filter.
    std::array<float, 4> ladder {};
    bool ladderInitialised = false;
    float smoothedCutoff = 99.0f;
    float smoothedResonance = 0.0f;
    float ladderSmoothing = 0.0f;
    // The ladder's coefficients for the glides' last values.
    float ladderCutoffDesigned = -1.0f;
    float ladderResonanceDesigned = -1.0f;
    float ladderG = 0.0f;
    float ladderK = 0.0f;

    // Inside renderRun after the first sample: the equaliser bands only filter.
    bool bandsCheckedThisRun = false;

    HatDriveStage drive;
    float lastDrive = 0.0f;

    std::array<EqBand, 3> preBands {};
    std::array<EqBand, 3> postBands {};
    dsp::LinearRamp preMix;
    dsp::LinearRamp postMix;
};

} // namespace kestrum
