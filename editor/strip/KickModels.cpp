/*
 * Pure helpers that keep at most one of the six kick model flags on.
 */
#include "editor/strip/KickModels.h"

namespace druvex::kickModels
{

Flags afterClick(Flags flags, int model, bool nowOn) noexcept
{
    if (model < 0 || model >= count)
        return flags;
    if (nowOn)
        flags.fill(false);
    flags[static_cast<std::size_t>(model)] = nowOn;
    return flags;
}

Flags keepHighest(Flags flags) noexcept
{
    bool kept = false;
    for (int m = count - 1; m >= 0; --m)
    {
        auto& on = flags[static_cast<std::size_t>(m)];
        // Walking from the highest model down, the first flag found on survives and every lower
        // one is cleared, so {1,0,1,0,0,0} becomes {0,0,1,0,0,0}.
        on = on && !kept;
        kept = kept || on;
    }
    return flags;
}

bool anyOn(const Flags& flags) noexcept
{
    for (const bool on : flags)
        if (on)
            return true;
    return false;
}

} // namespace druvex::kickModels
