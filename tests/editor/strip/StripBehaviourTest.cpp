/*
 * Exercises a channel strip's behaviour through EditorFixture. Parameters are written on the
 * processor, timerCallback is ticked so the strips pick the values up, and widgets are clicked or
 * read back. userClick goes through triggerClick and the message loop, so a click reaches the
 * handlers a user's would. setParameter values arrive instead as a preset or automation would. The
 * tests cover pattern length, the running-step light, step keys, velocity randomising and its
 * restore, kick models, random bass notes, the EQ button and undo.
 */
#include "editor/strip/BottomBlock.h"
#include "editor/strip/RandomNotes.h"

#include <set>
#include "tests/editor/frame/EditorFixture.h"

namespace kestrum::test
{

namespace
{
// A click as the user makes it (the keyboard's and accessibility's route, delivered by the
// message loop), as opposed to state pushed in by an attachment.
void userClick(juce::Button& button)
{
    // triggerClick posts the click rather than handling it at once, so the loop must run before
    // any parameter is read.
    button.triggerClick();
    EditorFixture::runMessageLoop(5);
}

std::array<float, 16> velocitiesOf(EditorFixture& f, int channel)
{
    // Value-initialised, so any entry not read below stays 0.
    std::array<float, 16> v {};
    for (int i = 0; i < numSteps; ++i)
        v[static_cast<size_t>(i)] = f.value(getStepVelocityParameterID(channel, i));
    return v;
}

void setVelocities(EditorFixture& f, int channel, const std::array<float, 16>& v)
{
    for (int i = 0; i < numSteps; ++i)
        setParameter(*f.processor, getStepVelocityParameterID(channel, i), v[static_cast<size_t>(i)]);
}

// Spread-out values between 0.25 and 1, so a randomising pass visibly changes most of them and a
// restore can be checked step by step.
constexpr std::array<float, 16> handSet { 0.3f, 0.95f, 0.5f, 0.61f, 0.25f, 1.0f, 0.72f, 0.4f,
                                          0.33f, 0.8f, 0.55f, 0.9f, 0.47f, 0.66f, 0.28f, 0.77f };
} // namespace

TEST(ChannelStrip, PatternLengthComesFromTheRoundedAndClampedSeqLength)
{
    EditorFixture f;
    auto* strip = f.editor->getStrip(3);
    // Storing into the raw atomic bypasses the parameter's range, so the display is fed values the
    // parameter itself would never hold.
    auto* raw = f.processor->parameters.getRawParameterValue("ch4SeqLength");
    // Length is the raw value rounded to the nearest step and clamped to 1..16, with NaN taken as
    // 16. For example, 7.5 gives 8, 7.4 gives 7, and 0.4 rounds to 0 then clamps up to 1.
    const struct
    {
        float raw;
        int length;
    } cases[] = { { 0.4f, 1 }, { 20.0f, 16 }, { 7.5f, 8 }, { 7.4f, 7 }, { -3.0f, 1 },
                  { std::numeric_limits<float>::quiet_NaN(), 16 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.raw);
        raw->store(c.raw);
        strip->refreshSequencerDisplay();
        auto& keys = strip->getBottomBlock().stepKeys;
        for (int i = 0; i < numSteps; ++i)
            EXPECT_EQ(keys[static_cast<size_t>(i)].isInSequence(), i < c.length) << "key " << i + 1;
        // The numbers of keys past the length fade with them.
        auto& numbers = strip->getBottomBlock().stepNumbers;
        // The first number is always in the sequence, so its alpha stays above half of 255. Number
        // 16 fades below 0.4 whenever the length is under 16.
        EXPECT_GT(numbers[0].findColour(juce::Label::textColourId).getAlpha(), 0.5f * 255);
        if (c.length < 16)
            EXPECT_LT(numbers[15].findColour(juce::Label::textColourId).getFloatAlpha(), 0.4f);
    }
}

TEST(ChannelStrip, ASequencerPositionLightsExactlyOneKeyPerStrip)
{
    EditorFixture f;
    for (int c = 0; c < numChannels; ++c)
        f.processor->currentChannelSteps[static_cast<size_t>(c)].store((c * 5) % numSteps);
    f.editor->timerCallback();
    for (int c = 0; c < numChannels; ++c)
    {
        auto& keys = f.editor->getStrip(c)->getBottomBlock().stepKeys;
        int lit = 0, litIndex = -1;
        for (int i = 0; i < numSteps; ++i)
            if (keys[static_cast<size_t>(i)].isCurrent())
                ++lit, litIndex = i;
        EXPECT_EQ(lit, 1) << "channel " << c;
        EXPECT_EQ(litIndex, (c * 5) % numSteps) << "channel " << c;
    }

    // Stopped: no key is lit.
    for (auto& step : f.processor->currentChannelSteps)
        step.store(-1);
    // A step of -1 means stopped, and the tick must clear the light on every strip.
    f.editor->timerCallback();
    for (int c = 0; c < numChannels; ++c)
        for (auto& key : f.editor->getStrip(c)->getBottomBlock().stepKeys)
            EXPECT_FALSE(key.isCurrent());
}

TEST(ChannelStrip, AStepKeyWritesItsStep)
{
    EditorFixture f;
    // Key index 4 of the kick strip writes ch1Step05: keys count from 0 and names from 1. A value
    // of 0.5 or more means the step is on.
    auto& key = f.editor->getStrip(kickChannel)->getBottomBlock().stepKeys[4];
    const bool before = f.value("ch1Step05") >= 0.5f;
    // Two clicks must flip the step and flip it back, whatever its starting state.
    userClick(key);
    EXPECT_EQ(f.value("ch1Step05") >= 0.5f, !before);
    userClick(key);
    EXPECT_EQ(f.value("ch1Step05") >= 0.5f, before);
}

// The fault this guards against: V RAN reacted to any change of its parameter, so loading a
// preset saved with V RAN on threw away the preset's velocities, and automation did the same.
TEST(ChannelStrip, VelocityRandomNeverTouchesVelocitiesThatArriveWithAPresetOrAutomation)
{
    EditorFixture f;
    constexpr int channel = 2;
    const auto id = getParameterID(channel, "VelocityRandom");
    setVelocities(f, channel, handSet);
    setParameter(*f.processor, id, 1.0f);
    ASSERT_TRUE(f.processor->savePreset("Hand Velocities"));

    // V RAN is switched off and the velocities zeroed, and the ticks let the editor see this
    // state. The load then brings a real off-to-on change of V RAN together with new velocities.
    setParameter(*f.processor, id, 0.0f);
    setVelocities(f, channel, {});
    for (int tick = 0; tick < 3; ++tick)
        f.editor->timerCallback();

    ASSERT_TRUE(f.editor->loadPresetNamed("Hand Velocities"));
    for (int tick = 0; tick < 3; ++tick)
        f.editor->timerCallback();
    // After the load and its ticks, V RAN is on and every velocity matches the preset within 1e-4,
    // so the editor's reaction did not randomise them.
    EXPECT_EQ(f.value(id), 1.0f);
    const auto loaded = velocitiesOf(f, channel);
    for (size_t i = 0; i < handSet.size(); ++i)
        EXPECT_NEAR(loaded[i], handSet[i], 1.0e-4f) << "step " << i + 1 << " after the preset load";

    // A host switching V RAN off (automation or its undo) leaves them too.
    setParameter(*f.processor, id, 0.0f);
    f.editor->timerCallback();
    const auto afterAutomation = velocitiesOf(f, channel);
    for (size_t i = 0; i < handSet.size(); ++i)
        EXPECT_NEAR(afterAutomation[i], handSet[i], 1.0e-4f) << "step " << i + 1 << " after automation";
}

TEST(ChannelStrip, VelocityRandomByTheUserRandomisesAndBringsBackWhatWasThere)
{
    EditorFixture f;
    constexpr int channel = 1;
    setVelocities(f, channel, handSet);
    // The tick comes before the click, because the restore checked below expects exactly these
    // velocities back.
    f.editor->timerCallback();
    auto& button = f.editor->getStrip(channel)->getBottomBlock().velocityRandomButton;

    userClick(button);
    EXPECT_EQ(f.value(getParameterID(channel, "VelocityRandom")), 1.0f);
    const auto random = velocitiesOf(f, channel);
    int changed = 0;
    for (size_t i = 0; i < random.size(); ++i)
    {
        // Random velocities lie in 0.25..1. More than 8 of the steps must differ from handSet by
        // over 1e-3, which leaves room for a few chance matches.
        EXPECT_GE(random[i], 0.25f);
        EXPECT_LE(random[i], 1.0f);
        changed += std::abs(random[i] - handSet[i]) > 1.0e-3f ? 1 : 0;
    }
    EXPECT_GT(changed, 8) << "the velocities were randomised";

    // A velocity given by hand while V RAN is on survives switching it off.
    setParameter(*f.processor, getStepVelocityParameterID(channel, 3), 0.123f + 0.5f);
    // Switching off brings handSet back on every step except index 3, which keeps the 0.623
    // written while V RAN was on.
    userClick(button);
    EXPECT_EQ(f.value(getParameterID(channel, "VelocityRandom")), 0.0f);
    const auto restored = velocitiesOf(f, channel);
    for (size_t i = 0; i < restored.size(); ++i)
        EXPECT_NEAR(restored[i], i == 3 ? 0.623f : handSet[i], 1.0e-4f) << "step " << i + 1;
}

TEST(ChannelStrip, OnlyOneKickModelIsOnAtATime)
{
    EditorFixture f;
    auto* strip = f.editor->getStrip(kickChannel);
    auto& module = strip->getModuleControls();
    // A model counts as on at 0.5 or more, and model m's switch is the toggle in slot
    // kickModels::firstSlot + m.
    const auto modelOn = [&](int model) { return f.value(getParameterID(kickChannel, kickModels::suffixes[model])) >= 0.5f; };
    const auto onCount = [&] {
        int n = 0;
        for (int m = 0; m < kickModels::count; ++m)
            n += modelOn(m) ? 1 : 0;
        return n;
    };
    const auto switchOf = [&](int model) -> juce::Button& { return module.slots[static_cast<size_t>(kickModels::firstSlot + model)].toggle; };

    // The user's clicks: each model switched on turns the others off.
    for (const int model : { 0, 3, 5, 1 })
    {
        SCOPED_TRACE(model);
        userClick(switchOf(model));
        EXPECT_TRUE(modelOn(model));
        EXPECT_EQ(onCount(), 1);
        // The knob captions and visibility follow the mode only after a tick, so they are checked
        // after it.
        f.editor->timerCallback();
        EXPECT_TRUE(module.isKickModelsMode());
        EXPECT_EQ(module.slots[0].caption.getText(), "PITCH");
        EXPECT_EQ(module.slots[8].caption.getText(), "ACCENT");
        EXPECT_FALSE(module.slots[9].knob.isVisible());
        EXPECT_TRUE(module.driveCircuitLed.isVisible());
    }

    // Switching the one that is on off again returns to KIK 9.
    userClick(switchOf(1));
    EXPECT_EQ(onCount(), 0);
    f.editor->timerCallback();
    EXPECT_FALSE(module.isKickModelsMode());
    EXPECT_EQ(module.slots[1].caption.getText(), "TUNE\nDEC");
    EXPECT_TRUE(module.slots[9].knob.isVisible());
    EXPECT_FALSE(module.driveCircuitLed.isVisible());

    // A state holding two (an old preset, a host): the next tick keeps the higher one.
    setParameter(*f.processor, getParameterID(kickChannel, kickModels::suffixes[1]), 1.0f);
    setParameter(*f.processor, getParameterID(kickChannel, kickModels::suffixes[4]), 1.0f);
    // Models 1 and 4 both on: the tick must turn 1 off and leave 4, the higher index.
    f.editor->timerCallback();
    EXPECT_EQ(onCount(), 1);
    EXPECT_TRUE(modelOn(4));
}

// The knobs in the kick's model mode edit the models' parameters, and KIK 9's again after.
TEST(ChannelStrip, KickKnobsFollowTheModelMode)
{
    EditorFixture f;
    auto& module = f.editor->getStrip(kickChannel)->getModuleControls();
    auto& tune = module.slots[0].knob;
    setParameter(*f.processor, "ch1Kik9AltModel", 1.0f);
    f.editor->timerCallback();
    // With the alternative model on, slot 0's knob edits ch1Kik9AltPitch, so its minimum writes
    // the start of that parameter's range.
    tune.setValue(tune.getMinimum(), juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(f.value("ch1Kik9AltPitch"), f.processor->parameters.getParameterRange("ch1Kik9AltPitch").start);

    setParameter(*f.processor, "ch1Kik9AltModel", 0.0f);
    // With the model off again, the tick puts the same knob back on ch1Kik9Tune and shows that
    // value within 1e-3.
    f.editor->timerCallback();
    const float kik9Tune = f.value("ch1Kik9Tune");
    EXPECT_NEAR(tune.getValue(), kik9Tune, 1.0e-3);
}

TEST(ChannelStrip, RandomNotesRepitchesOnlyStepsThatAreOnWithinTheBassRange)
{
    EditorFixture f;
    constexpr int channel = bassChannel;
    // Every third step (indices 0, 3, 6, ...) is on, and all pitches start at 100, outside the
    // bass range. An off step left alone is then easy to tell from a repitched one.
    for (int i = 0; i < numSteps; ++i)
    {
        setParameter(*f.processor, getStepParameterID(channel, i), i % 3 == 0 ? 1.0f : 0.0f);
        setParameter(*f.processor, getStepPitchParameterID(channel, i), 100.0f);
    }
    auto& button = f.editor->getStrip(channel)->getBottomBlock().randomNotesButton;
    ASSERT_TRUE(button.isVisible());
    std::set<int> pitchesSeen;
    // Forty presses over the on steps give enough draws for both inclusive ends, 30 and 65, to be
    // expected.
    for (int press = 0; press < 40; ++press)
    {
        userClick(button);
        for (int i = 0; i < numSteps; ++i)
        {
            const int pitch = juce::roundToInt(f.value(getStepPitchParameterID(channel, i)));
            if (i % 3 != 0)
            {
                EXPECT_EQ(pitch, 100) << "step " << i + 1 << " is off and keeps its pitch";
                continue;
            }
            EXPECT_GE(pitch, 30);
            EXPECT_LE(pitch, 65);
            pitchesSeen.insert(pitch);
        }
    }
    EXPECT_TRUE(pitchesSeen.count(30) == 1 && pitchesSeen.count(65) == 1) << "both ends of the range come up";
    for (int c = 0; c < numChannels; ++c)
        EXPECT_EQ(f.editor->getStrip(c)->getBottomBlock().randomNotesButton.isVisible(), c == bassChannel);
}

TEST(ChannelStrip, TheEqButtonShowsThePanelAndSwitchesTheEqualiserOnButNeverOff)
{
    EditorFixture f;
    const struct
    {
        int channel;
        const char* enabled;
    } cases[] = { { kickChannel, "ch1Kik9MatchEqEnabled" }, { openHatChannel, "ch5Hat9Gs3EqEnabled" },
                  { chordChannel, "ch8ModuleGs3EqEnabled" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.enabled);
        auto* strip = f.editor->getStrip(c.channel);
        // The flag is cleared first so the first click is seen to switch it on. The second click
        // hides the panel but leaves the flag at 1.
        setParameter(*f.processor, c.enabled, 0.0f);
        userClick(strip->getBottomBlock().eqButton);
        EXPECT_TRUE(strip->getEqPanel().isVisible());
        EXPECT_EQ(f.value(c.enabled), 1.0f);
        userClick(strip->getBottomBlock().eqButton);
        EXPECT_FALSE(strip->getEqPanel().isVisible());
        EXPECT_EQ(f.value(c.enabled), 1.0f);
    }
}

TEST(ChannelStrip, UndoIsAvailableExactlyWhileAnOverwriteCanBeTakenBack)
{
    EditorFixture f;
    auto* strip = f.editor->getStrip(snareChannel);
    f.editor->timerCallback();
    // With nothing recorded yet, undo starts disabled.
    EXPECT_FALSE(strip->getHeader().undoButton.isEnabled());

    // Live recording over step 1 while overwrite is on.
    f.processor->currentChannelSteps[snareChannel].store(0);
    setParameter(*f.processor, "ch2SeqOverwrite", 1.0f);
    f.processor->recordOverwriteHit(snareChannel, 0.9f, ownPitchOf(snareChannel));
    f.editor->timerCallback();
    EXPECT_TRUE(strip->getHeader().undoButton.isEnabled());

    // Undoing takes the overwrite back, and after the next tick nothing remains to undo.
    userClick(strip->getHeader().undoButton);
    f.editor->timerCallback();
    EXPECT_FALSE(strip->getHeader().undoButton.isEnabled());
}

} // namespace kestrum::test
