// Bytes as a host hands them back to setStateInformation: whatever they hold, the engine must
// neither crash nor hang, must keep making finite sound, and must write a clean state afterwards.
#include "tools/fuzz/FuzzEngine.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& processor = druvex::fuzz::engine();
    static bool prepared = false;
    if (!prepared)
    {
        processor.setRateAndBufferSizeDetails(48000.0, 64);
        processor.prepareToPlay(48000.0, 64);
        prepared = true;
    }
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return 0;
    processor.setStateInformation(data, static_cast<int>(size));

    // A restored state plays: two blocks with the sequencer as the state left it.
    static juce::AudioBuffer<float> buffer(processor.getTotalNumOutputChannels(), 64);
    static juce::MidiBuffer midi;
    for (int block = 0; block < 2; ++block)
    {
        buffer.clear();
        processor.processBlock(buffer, midi);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (!std::isfinite(buffer.getSample(ch, i)))
                    std::abort();
    }

    juce::MemoryBlock written;
    processor.getStateInformation(written);
    druvex::fuzz::requireWellFormedState(written);
    return 0;
}
