// Bytes as a preset file holds them (a state block or plain XML): the reader answers with a
// state or with one reason, within bounded time, and what it accepts comes out of the cleaning
// that every load goes through holding only known parameters with finite values in range.
#include "tools/fuzz/FuzzEngine.h"

#include "engine/presets/CleanState.h"
#include "engine/presets/PresetTree.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t>(kestrum::maximumPresetBytes))
        return 0;
    auto& processor = druvex::fuzz::engine();
    auto read = kestrum::readParameterTreeChecked(data, size, processor.parameters.state.getType(), true);

    // Exactly one of: a state, or a reason with its line of text.
    if (read.tree.isValid() != (read.problem == kestrum::PresetProblem::none))
        std::abort();
    if (!read.tree.isValid())
    {
        const char* reason = kestrum::describe(read.problem);
        if (reason == nullptr || reason[0] == '\0')
            std::abort();
        return 0;
    }

    kestrum::cleanLoadedState(read.tree, processor.parameters);
    druvex::fuzz::requireCleanParameterTree(read.tree);
    return 0;
}
