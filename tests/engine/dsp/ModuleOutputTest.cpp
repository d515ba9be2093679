#include "engine/dsp/ModuleOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kestrum::test
{
namespace
{

// With an open gate, no equaliser and no ducking, x is saturated by tanh and scaled by 0.14, so
// level is about 0.14 * 0.4621 = 0.0647; most expectations are multiples of it.
constexpr double sr = 48000.0;
constexpr float x = 0.5f;
const float level = 0.14f * std::tanh(x);

// Stands in for the module equaliser: doubles its input and remembers what it was given.
struct RecordingEq
{
    std::vector<float> inputs;
    // Doubling tells the equaliser's position apart: before tanh an input of 0.5 ends as
    // tanh(1.0), after tanh as 2 * tanh(0.5).
    float operator()(float in)
    {
        inputs.push_back(in);
        return 2.0f * in;
    }
};

// Passed wherever the equaliser must not run; ADD_FAILURE records the call without stopping the
// test, and the input is returned unchanged so the checks that follow still mean something.
float noEq(float in)
{
    ADD_FAILURE() << "equaliser called";
    return in;
}

// hasModuleEq is false, so these inputs can safely be paired with noEq.
ModulePathInputs heard(bool isHeard)
{
    ModulePathInputs in;
    in.heard = isHeard;
    in.hasModuleEq = false;
    return in;
}

TEST(ModuleOutput, ChannelHeardFollowsMuteAndSolo)
{
    struct Case
    {
        bool solo, mute, noSolo, heard;
    };
    // The expected column is: heard exactly when the channel is not muted and it is either soloed
    // or no channel is soloed.
    const Case cases[] = { { false, false, true, true },  { false, true, true, false },
                           { false, false, false, false }, { true, false, false, true },
                           { true, true, false, false },  { true, false, true, true } };
    for (const auto& c : cases)
        EXPECT_EQ(channelHeard(c.solo, c.mute, c.noSolo), c.heard) << c.solo << c.mute << c.noSolo;
}

TEST(ModuleOutput, GateFadesOverThreeMilliseconds)
{
    // 144 samples at 48 kHz, linear, in either direction; voices are not this class's business.
    for (bool muting : { true, false })
    {
        SCOPED_TRACE(muting ? "mute" : "unmute");
        ModuleOutput module;
        // The second argument sets the gate's starting state, which is the opposite of what
        // heard() then asks for, so a fade runs from the first sample.
        module.prepare(sr, muting);
        ASSERT_EQ(module.getGateRampLength(), 144);

        for (int i = 0; i < 200; ++i)
        {
            const auto s = module.process(x, heard(! muting), noEq);
            // The i-th call leaves the gain at (i + 1) / 144 of the way, and the gain reaches its
            // end at i = 143; for example, muting at i = 71 gives 1 - 72/144 = 0.5.
            const float g = i >= 143 ? (muting ? 0.0f : 1.0f)
                                     : (muting ? 1.0f - static_cast<float>(i + 1) / 144.0f
                                               : static_cast<float>(i + 1) / 144.0f);
            ASSERT_NEAR(s.signal, g * level, 1.0e-6f) << i;
            ASSERT_EQ(s.audible, g > 0.0f) << i;
            ASSERT_EQ(s.contributes, g > 0.0f) << i;
        }
    }
}

TEST(ModuleOutput, PreparedGateDoesNotFade)
{
    ModuleOutput muted;
    muted.prepare(sr, false);
    // Prepared closed and still not heard, the first sample already contributes nothing; there is
    // no fade down from open.
    EXPECT_FALSE(muted.process(x, heard(false), noEq).contributes);

    ModuleOutput open;
    open.prepare(sr, true);
    EXPECT_NEAR(open.process(x, heard(true), noEq).signal, level, 1.0e-7f);
}

TEST(ModuleOutput, DelaySendBeforeAndAfterTheGate)
{
    struct Case
    {
        bool heard, sendOn, preMute;
        bool contributes;
        float send;   // in units of the module level
        float signal; // likewise
    };
    // The send is 0.52 of the module level. A pre-mute send keeps a muted module contributing,
    // while a post-gate send behind a closed gate leaves it contributing nothing at all.
    const Case cases[] = {
        { true, true, true, true, 0.52f, 1.0f },
        { true, true, false, true, 0.52f, 1.0f },
        { true, false, true, true, 0.0f, 1.0f },
        { false, true, true, true, 0.52f, 0.0f }, // muted but still feeding the delay in full
        { false, true, false, false, 0.0f, 0.0f },
        { false, false, true, false, 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.heard << c.sendOn << c.preMute);
        ModuleOutput module;
        module.prepare(sr, c.heard);
        auto in = heard(c.heard);
        in.sendOn = c.sendOn;
        in.preMute = c.preMute;
        const auto s = module.process(x, in, noEq);
        EXPECT_EQ(s.contributes, c.contributes);
        EXPECT_NEAR(s.delaySend, c.send * level, 1.0e-7f);
        EXPECT_NEAR(s.signal, c.signal * level, 1.0e-7f);
        EXPECT_EQ(s.audible, c.signal > 0.0f);
        if (c.contributes)
        {
            // processedSample is the saturated sample before the 0.14 scale and before the gate.
            EXPECT_FLOAT_EQ(s.processedSample, std::tanh(x));
        }
    }
}

TEST(ModuleOutput, PostGateSendFollowsTheFade)
{
    ModuleOutput module;
    module.prepare(sr, true);
    auto in = heard(false);
    in.sendOn = true;
    in.preMute = false;
    for (int i = 0; i < 72; ++i)
        module.process(x, in, noEq);
    const auto s = module.process(x, in, noEq);
    // After 72 calls the 73rd call leaves the gain at 1 - 73/144, about 0.493; the post-gate send
    // is scaled by that same gain.
    const float g = 1.0f - 73.0f / 144.0f;
    EXPECT_NEAR(s.delaySend, 0.52f * level * g, 1.0e-6f);
    EXPECT_NEAR(s.signal, level * g, 1.0e-6f);
}

TEST(ModuleOutput, EqualiserAndSaturation)
{
    struct Case
    {
        const char* name;
        bool altKick, hasEq, post;
        float in;
        std::vector<float> eqInputs;
        float processed;
    };
    // The alternative kick skips both the equaliser and tanh, whatever hasEq says, and clips at
    // ±1.5. With the gate open and no ducking, signal is always 0.14 times processed.
    const Case cases[] = {
        { "eq before tanh", false, true, false, 0.5f, { 0.5f }, std::tanh(1.0f) },
        { "eq after tanh", false, true, true, 0.5f, { std::tanh(0.5f) }, 2.0f * std::tanh(0.5f) },
        { "open hat: no module eq", false, false, true, 0.5f, {}, std::tanh(0.5f) },
        { "alternative kick: hard clip, no eq", true, true, true, 0.5f, {}, 0.5f },
        { "alternative kick clips at 1.5", true, true, false, 3.0f, {}, 1.5f },
        { "alternative kick clips at -1.5", true, false, false, -3.0f, {}, -1.5f },
        { "tanh saturates", false, false, true, 3.0f, {}, std::tanh(3.0f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ModuleOutput module;
        module.prepare(sr, true);
        ModulePathInputs in;
        in.isKick = c.altKick;
        in.altKick = c.altKick;
        in.hasModuleEq = c.hasEq;
        in.eqPost = c.post;
        RecordingEq eq;
        const auto s = module.process(c.in, in, eq);
        EXPECT_EQ(eq.inputs, c.eqInputs);
        EXPECT_FLOAT_EQ(s.processedSample, c.processed);
        EXPECT_FLOAT_EQ(s.signal, 0.14f * c.processed);
    }
}

TEST(ModuleOutput, SilentModuleSkipsItsEqualiser)
{
    // A closed gate without a send must not advance the equaliser (its crossfade would move).
    ModuleOutput module;
    // Prepared closed, with no send: the module is silent from the start, so the equaliser must
    // see no samples.
    module.prepare(sr, false);
    ModulePathInputs in;
    in.heard = false;
    RecordingEq eq;
    for (int i = 0; i < 10; ++i)
        module.process(x, in, eq);
    EXPECT_TRUE(eq.inputs.empty());
}

TEST(ModuleOutput, DuckingSparesTheKick)
{
    for (bool isKick : { true, false })
    {
        ModuleOutput module;
        module.prepare(sr, true);
        auto in = heard(true);
        in.isKick = isKick;
        in.sendOn = true;
        // A duck gain of 0.32 scales the signal and the send of every module except the kick.
        in.duckGain = 0.32f;
        const auto s = module.process(x, in, noEq);
        const float expected = isKick ? level : 0.32f * level;
        EXPECT_NEAR(s.signal, expected, 1.0e-7f) << isKick;
        EXPECT_NEAR(s.delaySend, 0.52f * expected, 1.0e-7f) << isKick; // the send is ducked too
        EXPECT_FLOAT_EQ(s.processedSample, std::tanh(x)); // the analyser sees the unducked module
    }
}

TEST(ModuleOutput, SettledRunGivesWhatTheSampleLoopGives)
{
    // A resting gate lets a run go stage by stage; every output must match process() bit for bit,
    // in every combination of gate, send, kick, model and equaliser position. The stand-in
    // equaliser has memory, so it also shows it is run over the same samples in the same order.
    struct OnePoleEq
    {
        float state = 0.0f;
        // Each call moves the state 30% of the way towards 2v, so a skipped, repeated or reordered
        // sample changes every later output.
        float operator()(float v) { return state += 0.3f * (2.0f * v - state); }
    };
    constexpr int n = 37;
    std::vector<float> input(n), duck(n);
    for (int k = 0; k < n; ++k)
    {
        input[static_cast<size_t>(k)] = 1.7f * std::sin(0.37f * static_cast<float>(k)) - 0.1f;
        duck[static_cast<size_t>(k)] = 1.0f - 0.01f * static_cast<float>(k);
    }

    // Bit 16 does double duty: for a kick it selects the alternative model, and for every case it
    // places the equaliser before tanh.
    for (int bits = 0; bits < 64; ++bits)
    {
        ModulePathInputs in;
        in.heard = (bits & 1) != 0;
        in.sendOn = (bits & 2) != 0;
        in.preMute = (bits & 4) != 0;
        in.isKick = (bits & 8) != 0;
        in.altKick = in.isKick && (bits & 16) != 0;
        in.hasModuleEq = (bits & 32) != 0;
        in.eqPost = (bits & 16) == 0;
        SCOPED_TRACE(testing::Message() << "case " << bits);

        ModuleOutput bySample, byRun;
        bySample.prepare(sr, in.heard);
        byRun.prepare(sr, in.heard);
        // Prepared at the gate state that the inputs ask for, the gate is at rest, which is the
        // condition for the run path.
        ASSERT_TRUE(byRun.isSettled(in));

        OnePoleEq sampleEq, runEq;
        // The -9 sentinels expose any sample the run writes when it should not. send starts at
        // 0.25 because the run adds into that buffer, so expectedSend is built up the same way.
        std::vector<float> processed(n, -9.0f), signal(n, -9.0f), send(n, 0.25f), expectedSend(n, 0.25f);
        const auto result = byRun.processSettledRun(
            input.data(), n, in, duck.data(), processed.data(), signal.data(), send.data(), [&runEq](float* y, int count) {
                for (int k = 0; k < count; ++k)
                    y[k] = runEq(y[k]);
            });

        for (int k = 0; k < n; ++k)
        {
            const auto kk = static_cast<size_t>(k);
            // Copying the per-sample duck gain gives the sample path the same ducking as the run's
            // duck buffer.
            in.duckGain = duck[kk];
            const auto s = bySample.process(input[kk], in, sampleEq);
            ASSERT_EQ(result.contributes, s.contributes) << k;
            // The run reports one contributes flag for all of its samples, so a sample that does
            // not contribute has no outputs to compare.
            if (! s.contributes)
                continue;
            ASSERT_EQ(result.audible, s.audible) << k;
            ASSERT_EQ(processed[kk], s.processedSample) << k;
            expectedSend[kk] += s.delaySend;
            ASSERT_EQ(send[kk], expectedSend[kk]) << k;
            if (s.audible)
                ASSERT_EQ(signal[kk], s.signal) << k;
        }
        // Equal final states show that the equaliser saw the same samples in the same order on
        // both paths.
        EXPECT_EQ(runEq.state, sampleEq.state);
    }
}

} // namespace
} // namespace kestrum::test
