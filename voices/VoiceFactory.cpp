/*
 * Maps each voice type to the design that plays it and hands ownership to the caller as a unique
 * pointer. GeneralDrumA and ChordPuller share FlexibleSynthVoice and are told apart by the type
 * passed in.
 */
#include "voices/VoiceFactory.h"

#include "voices/BassBinVoice.h"
#include "voices/ClosedHat808Voice.h"
#include "voices/FlexibleSynthVoice.h"
#include "voices/RimShot808Voice.h"
#include "voices/Snare808Voice.h"
#include "voices/TevHat9OpenVoice.h"
#include "voices/kick/Kik9Voice.h"

namespace kestrum
{

namespace
{
// Returns zero on every sample, so a type with no case still yields a usable voice that keeps its
// type.
class SilentVoice final : public DrumVoiceDesign<SilentVoice>
{
public:
    explicit SilentVoice(VoiceType type) noexcept : DrumVoiceDesign(type) {}

protected:
    float render(const ChannelParameters&) override { return 0.0f; }
};
} // namespace

std::unique_ptr<DrumVoice> createVoice(VoiceType type)
{
    switch (type)
    {
        case VoiceType::Kik9: return std::make_unique<Kik9Voice>();
        case VoiceType::Snare808: return std::make_unique<Snare808Voice>();
        case VoiceType::RimShot808: return std::make_unique<RimShot808Voice>();
        case VoiceType::ClosedHat808: return std::make_unique<ClosedHat808Voice>();
        case VoiceType::TevHat9Open: return std::make_unique<TevHat9OpenVoice>();
        case VoiceType::GeneralDrumA: return std::make_unique<FlexibleSynthVoice>(VoiceType::GeneralDrumA);
        case VoiceType::BassBin: return std::make_unique<BassBinVoice>();
        case VoiceType::ChordPuller: return std::make_unique<FlexibleSynthVoice>(VoiceType::ChordPuller);
    }
    // Reached only for a value outside the listed enumerators, since every case returns.
    return std::make_unique<SilentVoice>(type);
}

} // namespace kestrum
