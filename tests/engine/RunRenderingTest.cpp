// The engine renders block by block: the sequencer's clock runs ahead through a range and every
// channel's voices are rendered in runs between steps. None of that may change a sample: the same
// groove rendered one sample per run (every step and voice start then falls on a run boundary by
// construction) must come out bit for bit the same, at any block size, on the master and on a
// direct output, with a live note in the middle of a block.

#include "tests/support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrum::test
{
namespace
{

class OneSampleRuns : public Kestrum8AudioProcessor
{
public:
    void renderSamples(juce::AudioBuffer<float>& buffer, int start, int num) override
    {
        for (int i = start; i < start + num; ++i)
            Kestrum8AudioProcessor::renderSamples(buffer, i, 1);
    }
};

// The built-in groove running with both polyphonic channels in poly mode, the bass on a direct
// output (outputs 3 and 4) and the kick in an alternative model for its second bar.
std::vector<float> renderGroove(Kestrum8AudioProcessor& processor, int blockSize)
{
    for (int i = 0; i < maxOutputChannels; ++i)
        processor.outputChannelMap[static_cast<size_t>(i)].store(i < 4 ? i : -1);
    setParameter(processor, "SequencerRun", 1.0f);
    setParameter(processor, "ch6PolyMode", 1.0f);
    setParameter(processor, "ch8PolyMode", 1.0f);
    setParameter(processor, "ch7OutputRoute", 127.0f);
    processor.setRateAndBufferSizeDetails(48000.0, blockSize);
    processor.prepareToPlay(48000.0, blockSize);

    constexpr int total = 48000 * 4;
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(4, blockSize);
    for (int done = 0; done < total; done += blockSize)
    {
        if (done >= total / 2)
            setParameter(processor, "ch1Kik9Model4", 1.0f);
        juce::MidiBuffer midi;
        if (done == blockSize * 10)
            midi.addEvent(juce::MidiMessage::noteOn(1, 41, 0.8f), blockSize / 3);
        buffer.clear();
        processor.processBlock(buffer, midi);
        for (int c : { 0, 2 })
            out.insert(out.end(), buffer.getReadPointer(c), buffer.getReadPointer(c) + blockSize);
    }
    return out;
}

TEST(RunRendering, RunsChangeNoSampleOfTheEngine)
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Standalone);
    for (int blockSize : { 512, 64, 1000 })
    {
        SCOPED_TRACE(blockSize);
        Kestrum8AudioProcessor inRuns;
        OneSampleRuns bySample;
        const auto expected = renderGroove(bySample, blockSize);
        const auto actual = renderGroove(inRuns, blockSize);
        ASSERT_EQ(actual.size(), expected.size());
        float loudest = 0.0f;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            ASSERT_EQ(actual[i], expected[i]) << "sample " << i;
            loudest = std::max(loudest, std::abs(expected[i]));
        }
        EXPECT_GT(loudest, 0.05f);
    }
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
}

} // namespace
} // namespace kestrum::test
