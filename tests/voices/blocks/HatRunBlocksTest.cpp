// The run forms the hats render with stand in for per-sample functions and must give exactly the
// same floats: a run form that differs in one ulp moves every render that passes through it.

#include "voices/blocks/FastMathLanes.h"
#include "voices/blocks/HatConverterRun.h"
#include "voices/blocks/HatDriveStage.h"
#include "voices/blocks/TwelveBit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace kestrum::test
{
namespace
{

uint32_t bitsOf(float x)
{
    uint32_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

float floatFromBits(uint32_t u)
{
    float x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// Same bits, or both NaN.
bool sameFloat(float a, float b) { return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b)); }

// Every 997th float bit pattern (each sign and exponent many times over) and the given edges.
std::vector<float> acrossTheFloats(std::initializer_list<float> edges)
{
    std::vector<float> xs;
    for (uint64_t u = 0; u <= 0xffffffffu; u += 997)
        xs.push_back(floatFromBits(static_cast<uint32_t>(u)));
    xs.insert(xs.end(), edges);
    return xs;
}

// Feeds `xs` through `run` in runs of the awkward lengths 1, 63, 64, 17, ... and compares each
// output with `single` of the same input.
template <typename Run, typename Single>
void expectRunsMatch(const std::vector<float>& xs, Run run, Single single)
{
    const int lengths[] = { 1, 63, 64, 17, 2, 64, 33 };
    size_t at = 0;
    for (size_t k = 0; at < xs.size(); ++k)
    {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(lengths[k % 7]), xs.size() - at));
        float in[64], out[64];
        std::copy(xs.begin() + static_cast<long>(at), xs.begin() + static_cast<long>(at) + n, in);
        run(in, out, n);
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(sameFloat(out[i], single(in[i]))) << "input " << in[i] << " gave " << out[i];
        at += static_cast<size_t>(n);
    }
}

TEST(HatRunBlocks, FastTanhRunGivesFastTanhBitForBit)
{
    const float inf = std::numeric_limits<float>::infinity();
    expectRunsMatch(
        acrossTheFloats({ 0.625f, -0.625f, std::nextafter(0.625f, 0.0f), 9.5f, -9.5f, std::nextafter(9.5f, 10.0f),
                          0.0f, -0.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::denorm_min() }),
        [](const float* in, float* out, int n) {
            std::copy(in, in + n, out);
            dsp::lanes::fastTanhRun(out, n);
        },
        [](float x) { return dsp::fastTanh(x); });
}

TEST(HatRunBlocks, QuantiserRunGivesQuantise12BitBitForBit)
{
    // The halfway points between levels (where rounding away from zero matters), the rails and
    // just past them, and the values whose scaled form reaches 2^23.
    std::initializer_list<float> edges { 0.5f / 2047.0f, -0.5f / 2047.0f, 1.5f / 2047.0f, -2046.5f / 2047.0f,
                                         1.0f, -1.0f, std::nextafter(-1.0f, -2.0f), std::nextafter(1.0f, 2.0f),
                                         0.0f, -0.0f, 4098.0f, -4098.0f, 8388608.0f,
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::quiet_NaN() };
    std::vector<float> xs = acrossTheFloats(edges);
    for (int k = -4096; k <= 4096; ++k) // every halfway point between levels and its neighbours
    {
        const float half = (static_cast<float>(k) + 0.5f) / 2047.0f;
        xs.insert(xs.end(), { half, std::nextafter(half, 2.0f), std::nextafter(half, -2.0f) });
    }
    expectRunsMatch(xs, [](const float* in, float* out, int n) { quantise12BitRun(in, out, n); },
                    [](float u) { return quantise12Bit(u); });
}

float testSignal(int i)
{
    return 0.9f * std::sin(0.031f * static_cast<float>(i)) + 0.6f * std::sin(0.37f * static_cast<float>(i)) + 0.05f;
}

TEST(HatRunBlocks, DriveRunIsProcessSampleBySample)
{
    for (float drive : { 0.0f, 0.18f, 1.0f })
    {
        SCOPED_TRACE(drive);
        HatDriveStage bySample, byRun;
        bySample.prepare(48000.0f);
        byRun.prepare(48000.0f);
        int i = 0;
        for (int n : { 1, 64, 63, 5, 64, 64, 17 })
        {
            float h[64];
            uint8_t silent[64] {};
            for (int j = 0; j < n; ++j)
                h[j] = 3.0f * testSignal(i + j);
            byRun.processRun(h, n, drive, n, silent);
            for (int j = 0; j < n; ++j, ++i)
                ASSERT_EQ(h[j], bySample.process(3.0f * testSignal(i), drive)) << "sample " << i;
        }
        EXPECT_EQ(byRun.lp85, bySample.lp85);
        EXPECT_EQ(byRun.avg, bySample.avg);
        EXPECT_EQ(byRun.lpHi, bySample.lpHi);
    }
}

TEST(HatRunBlocks, DriveRunEndsItsMemoriesFromTheRestSampleOnAndReportsThem)
{
    // A tail of silence after a little signal: from restFrom on the memories end below the rest
    // level after each sample, as a settling voice ends them; silent[i] says they all have.
    HatDriveStage stage, reference;
    stage.prepare(48000.0f);
    reference.prepare(48000.0f);
    for (int i = 0; i < 64; ++i)
        reference.process(2.0e-10f * testSignal(i), 0.5f);
    float h[64];
    for (int i = 0; i < 64; ++i)
        h[i] = 2.0e-10f * testSignal(i);
    uint8_t silent[64] {};
    stage.processRun(h, 64, 0.5f, 64, silent);

    float tail[64] {};
    uint8_t tailSilent[64];
    std::fill(tailSilent, tailSilent + 64, uint8_t { 1 });
    stage.processRun(tail, 64, 0.5f, 10, tailSilent);
    bool anySilent = false, anyLeft = false;
    for (int i = 0; i < 64; ++i)
    {
        float expected = reference.process(0.0f, 0.5f);
        if (i >= 10)
            for (float* state : { &reference.lp85, &reference.avg, &reference.lpHi })
                dsp::endDecay(*state);
        ASSERT_EQ(tail[i], expected) << i;
        const bool allZero = reference.lp85 == 0.0f && reference.avg == 0.0f && reference.lpHi == 0.0f;
        EXPECT_EQ(tailSilent[i] != 0, i < 10 || allZero) << i;
        anySilent = anySilent || (i >= 10 && allZero);
        anyLeft = anyLeft || (i >= 10 && ! allZero);
    }
    EXPECT_TRUE(anySilent) << "the memories must have ended within the run";
    EXPECT_TRUE(anyLeft) << "but not at once";
}

} // namespace
} // namespace kestrum::test
