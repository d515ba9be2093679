// The forms written for vectorised loops must give, bit for bit, what the functions they stand in
// for give: every 997th float bit pattern (each sign and exponent many times over), the edges where
// a function switches branch or clamps, and the same again through a loop the compiler vectorises.

#include "voices/blocks/FastMath.h"
#include "voices/blocks/FastMathLanes.h"
#include "voices/blocks/FoldBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace kestrum::test
{
namespace
{

float floatFromBits(uint32_t u)
{
    float x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// Equal as bit patterns (so +0 and -0 differ), except that any NaN matches any NaN.
::testing::AssertionResult sameFloat(float a, float b)
{
    if (std::isnan(a) && std::isnan(b))
        return ::testing::AssertionSuccess();
    if (std::memcmp(&a, &b, sizeof a) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " against " << b;
}

std::vector<float> sweptInputs()
{
    std::vector<float> in;
    for (uint64_t u = 0; u <= 0xffffffffu; u += 997)
        in.push_back(floatFromBits(static_cast<uint32_t>(u)));
    const float inf = std::numeric_limits<float>::infinity();
    for (float x : { 0.0f, -0.0f, 0.625f, -0.625f, std::nextafter(0.625f, 0.0f), 9.5f, -9.5f,
                     std::nextafter(9.5f, 10.0f), 87.0f, -87.0f, 88.0f, -88.0f, std::nextafter(88.0f, 89.0f),
                     std::nextafter(-87.0f, -88.0f), 15.0f, 9000.0f, 0.18f, 0.05f, inf, -inf,
                     std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min() })
        in.push_back(x);
    return in;
}

// The lane form through a plain loop over arrays, as the voices use it (the loop the compiler
// vectorises once the call is inlined), against the original called one input at a time.
template <typename Lane, typename Original>
void expectSameEverywhere(const char* name, Lane lane, Original original)
{
    SCOPED_TRACE(name);
    const auto in = sweptInputs();
    std::vector<float> out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = lane(in[i]);
    int failures = 0;
    for (size_t i = 0; i < in.size() && failures < 5; ++i)
    {
        volatile float x = in[i]; // keeps the reference call scalar
        const auto same = sameFloat(out[i], original(x));
        EXPECT_TRUE(same) << "at " << in[i];
        failures += same ? 0 : 1;
    }
}

TEST(LaneForms, EachEqualsTheFunctionItStandsInForOverTheWholeFloatRange)
{
    expectSameEverywhere("fastExp", [](float x) { return dsp::lanes::fastExp(x); },
                         [](float x) { return dsp::fastExp(x); });
    expectSameEverywhere("fastTanh", [](float x) { return dsp::lanes::fastTanh(x); },
                         [](float x) { return dsp::fastTanh(x); });
    expectSameEverywhere("max with 0.18", [](float x) { return dsp::lanes::max(x, 0.18f); },
                         [](float x) { return std::max(x, 0.18f); });
    expectSameEverywhere("max against 0.05", [](float x) { return dsp::lanes::max(0.05f, x); },
                         [](float x) { return std::max(0.05f, x); });
    expectSameEverywhere("clamp to [15, 9000]", [](float x) { return dsp::lanes::clamp(x, 15.0f, 9000.0f); },
                         [](float x) { return std::clamp(x, 15.0f, 9000.0f); });
    expectSameEverywhere("select", [](float x) { return dsp::lanes::select(x < 1.0f, -x, x * 0.5f); },
                         [](float x) { return x < 1.0f ? -x : x * 0.5f; });
}

TEST(LaneForms, TanhOverARunEqualsTanhWhicheverFormsTheRunNeeds)
{
    // A run all below the switch point of fastTanh takes the polynomial alone, one all above (or
    // NaN) the exponential form alone, a run with both the general form.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float edge = std::nextafter(0.625f, 0.0f);
    struct Case
    {
        const char* name;
        std::vector<float> in;
    };
    const Case cases[] = {
        { "all small", { 0.0f, -0.0f, 1.0e-30f, -0.3f, 0.5f, edge, -edge, 1.0e-42f } },
        { "all large", { 0.625f, -0.625f, 1.0f, -3.0f, 9.5f, 20.0f, -1.0e30f, nan } },
        { "mixed", { 0.1f, -0.7f, edge, 0.625f, -0.0f, 12.0f, nan, -0.2f } },
        { "one large among small", { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, -0.61f, 0.63f } },
        { "one small among large", { 1.0f, 2.0f, 3.0f, -0.001f, 5.0f, 6.0f, 7.0f, 8.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Longer than one vector, with a tail that is not a whole vector.
        std::vector<float> run;
        for (int r = 0; r < 9; ++r)
            run.insert(run.end(), c.in.begin(), c.in.end());
        run.resize(run.size() - 3);
        const auto in = run;
        dsp::lanes::fastTanhRun(run.data(), static_cast<int>(run.size()));
        for (size_t i = 0; i < in.size(); ++i)
            EXPECT_TRUE(sameFloat(run[i], dsp::fastTanh(in[i]))) << "at " << in[i];
    }
}

TEST(LaneForms, FoldBackOverARunEqualsFoldBackSampleBySample)
{
    // Inputs from inside the threshold to far beyond what eight reflections can fold back, at
    // amounts from none (a pass-through) to full, and a NaN.
    std::vector<float> in;
    for (int i = -4000; i <= 4000; ++i)
        in.push_back(static_cast<float>(i) * 0.0137f);
    for (float x : { 100.0f, -60.0f, 1.0e30f, -0.0f, std::numeric_limits<float>::quiet_NaN() })
        in.push_back(x);

    for (float amount : { 0.0f, -0.5f, 1.0e-6f, 0.3f, 0.5f, 0.77f, 1.0f })
    {
        SCOPED_TRACE(amount);
        auto run = in;
        synth::foldBackRun(run.data(), static_cast<int>(run.size()), amount);
        int failures = 0;
        for (size_t i = 0; i < in.size() && failures < 5; ++i)
        {
            const auto same = sameFloat(run[i], synth::foldBack(in[i], amount));
            EXPECT_TRUE(same) << "at " << in[i];
            failures += same ? 0 : 1;
        }
    }
}

TEST(LaneForms, TanhFromOneArrayIntoAnotherEqualsTanhOfEachSample)
{
    // A quiet array takes the polynomial alone; one loud or broken sample anywhere in it must send
    // the whole array the general way. Lengths around the vector width, in place and not.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int count : { 1, 3, 4, 5, 63, 64 })
    {
        for (float odd : { 0.3f, 0.625f, -0.62499997f, -2.0f, 12.0f, inf, nan })
        {
            for (int at : { 0, count - 1, count / 2 })
            {
                std::vector<float> in(static_cast<size_t>(count));
                for (int i = 0; i < count; ++i)
                    in[static_cast<size_t>(i)] = 0.6f * std::sin(0.7f * static_cast<float>(i)) * (i % 2 ? 1.0f : -1.0f);
                in[static_cast<size_t>(at)] = odd;
                std::vector<float> out(in.size());
                dsp::lanes::fastTanhRun(in.data(), out.data(), count);
                std::vector<float> inPlace = in;
                dsp::lanes::fastTanhRun(inPlace.data(), inPlace.data(), count);
                for (size_t i = 0; i < in.size(); ++i)
                {
                    const float expected = dsp::fastTanh(in[i]);
                    if (std::isnan(expected))
                    {
                        ASSERT_TRUE(std::isnan(out[i]) && std::isnan(inPlace[i]));
                        continue;
                    }
                    ASSERT_TRUE(sameFloat(out[i], expected)) << count << " " << odd << " " << i;
                    ASSERT_TRUE(sameFloat(inPlace[i], expected)) << count << " " << odd << " " << i;
                }
            }
        }
    }
}

} // namespace
} // namespace kestrum::test
