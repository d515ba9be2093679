#pragma once

#include "params/VoiceType.h"
#include "voices/DrumVoice.h"

#include <memory>

namespace kestrum
{

// Builds the design for a type; an unknown type gives a voice that stays silent. The only place
// that knows every design, so the engine and the tests depend on the designs through it.
std::unique_ptr<DrumVoice> createVoice(VoiceType type);

} // namespace kestrum
