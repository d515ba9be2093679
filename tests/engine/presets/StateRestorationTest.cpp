// What a host reads back after restoring a state is what it read when it saved it, even after
// the host has left parameters at values between a switch's two positions.

#include "tests/support/ProcessorFixture.h"

#include <gtest/gtest.h>

namespace kestrum::test
{

namespace
{
std::vector<juce::AudioProcessorParameter*> parametersOf(Kestrum8AudioProcessor& processor)
{
    std::vector<juce::AudioProcessorParameter*> all;
    for (auto* parameter : processor.getParameters())
        all.push_back(parameter);
    return all;
}
} // namespace

TEST(StateRestoration, SwitchesReadExactlyOnOrOff)
{
    auto processor = makeProcessor(false);
    auto* duck = processor->parameters.getParameter("KickDuck");
    ASSERT_NE(duck, nullptr);
    struct Case
    {
        float sent, read;
    };
    for (const auto& c : { Case { 0.14f, 0.0f }, Case { 0.49f, 0.0f }, Case { 0.5f, 1.0f }, Case { 0.93f, 1.0f }, Case { 1.0f, 1.0f } })
    {
        duck->setValueNotifyingHost(c.sent);
        EXPECT_EQ(duck->getValue(), c.read) << c.sent;
        EXPECT_EQ(processor->parameters.getRawParameterValue("KickDuck")->load(), c.read) << c.sent;
    }
}

// As a validating host does it: random values everywhere first, then for each parameter in turn
// save, disturb that parameter, restore, and compare with what it read before.
TEST(StateRestoration, EveryParameterComesBackAsTheHostReadIt)
{
    auto processor = makeProcessor(false);
    auto parameters = parametersOf(*processor);
    juce::Random random(0x6021832);
    for (auto* parameter : parameters)
        parameter->setValueNotifyingHost(random.nextFloat());

    juce::MemoryBlock state;
    processor->getStateInformation(state);
    int wrong = 0;
    for (auto* parameter : parameters)
    {
        const float before = parameter->getValue();
        parameter->setValueNotifyingHost(random.nextFloat());
        processor->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        if (std::abs(parameter->getValue() - before) > 0.1f)
        {
            ++wrong;
            ADD_FAILURE() << parameter->getName(100) << ": read " << before << " before, " << parameter->getValue() << " after";
            if (wrong > 5)
                break;
        }
    }
}

} // namespace kestrum::test
