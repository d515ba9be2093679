/*
 * Looks up, once at construction, each band's parameter object and the atomic value the audio
 * thread reads. Reads then load those atomics on demand and fall back to a fixed default when a
 * value is missing or not finite. Band getters clamp the index to 0..2. Writes go through the
 * parameter objects, either as a self-contained gesture or inside one the caller holds open.
 */
#include "editor/graph/EqParameters.h"

#include "params/ChannelRoles.h"
#include "params/ParameterGesture.h"
#include "params/ParameterIDs.h"

#include <cmath>

namespace druvex
{

namespace
{
// Band 1 keeps the older unnumbered names; the others carry their number.
constexpr std::array<std::array<const char*, 5>, 3> roleNames { {
    { "Frequency", "Gain", "Q", "Shape", "Band1Enabled" },
    { "Frequency2", "Gain2", "Q2", "Shape2", "Band2Enabled" },
    { "Frequency3", "Gain3", "Q3", "Shape3", "Band3Enabled" },
} };
} // namespace

// The kick test comes first, so a kick channel gets the match prefix even if it would also report
// a module equaliser.
const char* EqParameters::prefixFor(int channel) noexcept
{
    if (kestrum::isKickChannel(channel))
        return "Kik9MatchEq";
    return kestrum::hasModuleEq(channel) ? "ModuleGs3Eq" : "Hat9Gs3Eq";
}

EqParameters::EqParameters(Kestrum8AudioProcessor& processor, int channel)
{
    const EngineView engine(processor);
    const juce::String prefix = prefixFor(channel);
    // Each role name is appended to the prefix and turned into a channel-specific id. Where a null
    // parameter or null value comes back, read() and the write helpers treat it as missing.
    const auto lookUp = [&](const char* name) {
        const auto id = kestrum::getParameterID(channel, prefix + name);
        return Handle { processor.parameters.getParameter(id), engine.rawValue(id) };
    };
    for (size_t b = 0; b < handles.size(); ++b)
        for (size_t r = 0; r < numRoles; ++r)
            handles[b][r] = lookUp(roleNames[b][r]);
    mutedHandle = lookUp("Muted");
    postHandle = lookUp("Post");
    mutedParam = mutedHandle.parameter;
    postParam = postHandle.parameter;
}

float EqParameters::read(const Handle& h, float fallback) noexcept
{
    // A null value and a stored NaN or infinity both give the fallback, so callers never see a
    // non-finite number.
    if (h.value == nullptr)
        return fallback;
    const float v = h.value->load();
    return std::isfinite(v) ? v : fallback;
}

EqBand EqParameters::band(int bandIndex) const noexcept
{
    const auto b = static_cast<size_t>(juce::jlimit(0, 2, bandIndex));
    const auto& h = handles[b];
    const auto at = [&h](EqRole role) -> const Handle& { return h[static_cast<size_t>(role)]; };
    EqBand result;
    result.frequency = read(at(EqRole::Frequency), 700.0f);
    result.gainDb = read(at(EqRole::Gain), 0.0f);
    result.q = read(at(EqRole::Q), 1.0f);
    // Band 3 falls back to a high shelf and the others to shape 0. The read value is rounded to an
    // integer and passed through limitShape before use.
    const float shapeFallback = b == 2 ? static_cast<float>(kestrum::Kik9Eq::HighShelf) : 0.0f;
    result.shape = kestrum::Kik9Eq::limitShape(juce::roundToInt(read(at(EqRole::Shape), shapeFallback)));
    // The switches (enabled here, muted and post below) count any value at or above 0.5 as on.
    result.enabled = read(at(EqRole::Enabled), 0.0f) >= 0.5f;
    return result;
}

EqBands EqParameters::bands() const noexcept
{
    return { band(0), band(1), band(2) };
}

bool EqParameters::muted() const noexcept
{
    return read(mutedHandle, 0.0f) >= 0.5f;
}

bool EqParameters::post() const noexcept
{
    return read(postHandle, 1.0f) >= 0.5f;
}

juce::RangedAudioParameter* EqParameters::parameter(int bandIndex, EqRole role) const noexcept
{
    return handles[static_cast<size_t>(juce::jlimit(0, 2, bandIndex))][static_cast<size_t>(role)].parameter;
}

void EqParameters::writeWithGesture(juce::RangedAudioParameter* parameter, float plainValue)
{
    if (parameter != nullptr && std::isfinite(plainValue))
        kestrum::setPlainValueWithGesture(*parameter, plainValue);
}

void EqParameters::writeInGesture(juce::RangedAudioParameter* parameter, float plainValue)
{
    // This helper does no begin or end of its own: the value is converted to the parameter's 0..1
    // range and sent inside whatever gesture is already open.
    if (parameter != nullptr && std::isfinite(plainValue))
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
}

} // namespace druvex
