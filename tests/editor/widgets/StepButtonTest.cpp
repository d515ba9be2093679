/*
 * Checks that StepButton draws steps past the sequence length at about a third of their opacity
 * while velocity still changes their look, that its setters request a repaint only when their
 * state really changes, and that velocity is clamped. The drawing tests sample pixels from images
 * that renderComponent returns for freshly built buttons. The repaint test drives one button
 * through an ordered list of setters, so each expected count depends on the state the earlier
 * cases left behind.
 */
#include "editor/widgets/StepButton.h"

#include "tests/editor/look/PixelProbe.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestrum::test
{

using namespace druvex;
namespace
{

// A new button for each render keeps state from leaking between images. The fixed 30 by 40 size is
// what makes the probed coordinates meaningful.
juce::Image renderStep(Skin skin, bool on, float velocity, bool inSequence)
{
    StepButton step;
    step.setSize(30, 40);
    step.setSkin(skin);
    step.setToggleState(on, juce::dontSendNotification);
    step.setVelocity(velocity);
    step.setInSequence(inSequence);
    return renderComponent(step);
}

// (2, 20) lies inside the key's body, clear of its outline and of Deep's velocity bar.
TEST(StepButton, KeysPastTheLengthAtAThirdOfTheirOpacity)
{
    for (const auto skin : { Skin::Deep, Skin::Wake })
        for (const bool on : { false, true })
            for (const float velocity : { 0.25f, 1.0f })
            {
                SCOPED_TRACE((skinName(skin) + (on ? " on" : " off") + " velocity " + juce::String(velocity)).toStdString());
                // Both renders share skin, toggle state and velocity and differ only in
                // inSequence, so any difference in alpha at this pixel comes from the dimming past
                // the length.
                const auto inside = renderStep(skin, on, velocity, true).getPixelAt(2, 20);
                const auto past = renderStep(skin, on, velocity, false).getPixelAt(2, 20);

                EXPECT_GE(inside.getFloatAlpha(), 0.97f);
                // A third, a little more where Wake's faint glow lies beneath the body.
                EXPECT_NEAR(past.getFloatAlpha(), 0.33f, 0.065f);
            }
}

TEST(StepButton, VelocityStillShapesKeysPastTheLength)
{
    for (const auto skin : { Skin::Deep, Skin::Wake })
    {
        // Both keys are on and past the length and differ only in velocity. Colours that stay
        // apart by more than colourNear's tolerance of 8 show that velocity is still drawn after
        // dimming.
        const auto soft = renderStep(skin, true, 0.25f, false).getPixelAt(15, 20);
        const auto hard = renderStep(skin, true, 1.0f, false).getPixelAt(15, 20);
        EXPECT_FALSE(colourNear(soft, hard, 8)) << skinName(skin);
    }
}

TEST(StepButton, SettersRepaintOnlyOnARealChange)
{
    struct Case
    {
        const char* name;
        std::function<void(StepButton&)> set;
        int repaints;
    };
    // Applied in order to one button, which starts in sequence, not current, Deep, velocity 1.
    const Case cases[] = {
        { "same velocity", [](StepButton& s) { s.setVelocity(1.0f); }, 0 },
        { "new velocity", [](StepButton& s) { s.setVelocity(0.5f); }, 1 },
        { "velocity moved less than 0.001", [](StepButton& s) { s.setVelocity(0.5009f); }, 0 },
        { "velocity moved 0.002", [](StepButton& s) { s.setVelocity(0.502f); }, 1 },
        { "velocity below the floor", [](StepButton& s) { s.setVelocity(0.1f); }, 1 },
        { "velocity below the floor again", [](StepButton& s) { s.setVelocity(0.0f); }, 0 },
        { "velocity above 1", [](StepButton& s) { s.setVelocity(4.0f); }, 1 },
        { "same in-sequence", [](StepButton& s) { s.setInSequence(true); }, 0 },
        { "out of sequence", [](StepButton& s) { s.setInSequence(false); }, 1 },
        { "current", [](StepButton& s) { s.setCurrentStep(true); }, 1 },
        { "current again", [](StepButton& s) { s.setCurrentStep(true); }, 0 },
        { "Wake", [](StepButton& s) { s.setSkin(Skin::Wake); }, 1 },
        { "Wake again", [](StepButton& s) { s.setSkin(Skin::Wake); }, 0 },
    };

    // Worked through the list: 0.5 to 0.5009 moves by 0.0009, which is under 0.001, so no repaint.
    // 0.5009 to 0.502 moves by more, so one repaint. 0.1 is kept as 0.25, a change from 0.502. 0.0
    // is also kept as 0.25, so nothing changes. 4.0 is kept as 1.0, another change.
    StepButton step;
    for (const auto& c : cases)
    {
        // Each case measures the difference in the count, because the counter keeps growing across
        // cases on the same button.
        const auto before = step.getRepaintRequestCount();
        c.set(step);
        EXPECT_EQ(step.getRepaintRequestCount() - before, c.repaints) << c.name;
    }
}

TEST(StepButton, VelocityKeptWithinItsRange)
{
    // Each pair is the requested velocity and the value kept. Anything below 0.25, negatives
    // included, becomes 0.25, and anything above 1 becomes 1.
    const std::pair<float, float> cases[] = { { 0.6f, 0.6f }, { 0.1f, 0.25f }, { -1.0f, 0.25f }, { 1.7f, 1.0f } };
    for (const auto& [set, kept] : cases)
    {
        StepButton step;
        step.setVelocity(set);
        EXPECT_FLOAT_EQ(step.getVelocity(), kept) << "set " << set;
    }
}

} // namespace
} // namespace kestrum::test
