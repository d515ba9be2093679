// The fast exp, log, tanh and sin against the library, in double precision, across the whole float range:
// every 997th float bit pattern (about 4.3 million inputs, each sign and exponent many times over)
// plus the edges where the approximations switch branch or clamp.

#include "voices/blocks/FastMath.h"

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

float floatFromBits(uint32_t u)
{
    float x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

struct WorstError
{
    double relative = 0.0;
    float at = 0.0f;
};

// Largest relative error of f against reference over finite inputs accepted by `inRange`.
template <typename Fast, typename Reference, typename InRange>
WorstError worstOver(Fast fast, Reference reference, InRange inRange)
{
    WorstError worst;
    auto check = [&](float x) {
        if (!std::isfinite(x) || !inRange(x))
            return;
        const double want = reference(static_cast<double>(x));
        const double got = fast(x);
        const double error = want == 0.0 ? std::abs(got) : std::abs(got - want) / std::abs(want);
        if (error > worst.relative)
            worst = { error, x };
    };
    for (uint64_t u = 0; u <= 0xffffffffu; u += 997)
        check(floatFromBits(static_cast<uint32_t>(u)));
    for (float x : { 0.625f, -0.625f, std::nextafter(0.625f, 0.0f), 9.5f, 9.6f, -9.6f, 87.0f, -87.0f, 88.0f,
                     0.0f, -0.0f, 1.0e-30f, std::numeric_limits<float>::denorm_min(), 0.34657359f, -0.34657359f })
        check(x);
    return worst;
}

TEST(FastMath, ExpStaysWithinItsBoundOverItsDomain)
{
    const auto worst = worstOver([](float x) { return kestrum::dsp::fastExp(x); },
                                 [](double x) { return std::exp(x); },
                                 [](float x) { return x >= -87.0f && x <= 88.0f; });
    EXPECT_LT(worst.relative, 2.0e-7) << "at " << worst.at;
}

TEST(FastMath, LogStaysWithinItsBoundOverPositiveNormalFloats)
{
    // Around 1 too, where log is near zero and only an exact m - 1 keeps the relative error small.
    const auto worst = worstOver([](float x) { return kestrum::dsp::fastLog(x); },
                                 [](double x) { return std::log(x); },
                                 [](float x) { return x > 0.0f && std::isnormal(x); });
    EXPECT_LT(worst.relative, 1.5e-7) << "at " << worst.at;
    using kestrum::dsp::fastLog;
    EXPECT_EQ(fastLog(1.0f), 0.0f);
    for (float x : { std::nextafter(1.0f, 0.0f), std::nextafter(1.0f, 2.0f), 0.70710677f, 0.70710683f,
                     1.0e-6f, std::numeric_limits<float>::min(), std::numeric_limits<float>::max() })
        EXPECT_NEAR(fastLog(x), std::log(static_cast<double>(x)), 1.5e-7 * std::abs(std::log(static_cast<double>(x))))
            << x;
}

TEST(FastMath, TanhStaysWithinItsBoundEverywhere)
{
    const auto worst = worstOver([](float x) { return kestrum::dsp::fastTanh(x); },
                                 [](double x) { return std::tanh(x); }, [](float) { return true; });
    EXPECT_LT(worst.relative, 3.0e-7) << "at " << worst.at;
}

TEST(FastMath, SinStaysWithinItsBoundOverItsDomain)
{
    // Relative error over one turn either way (where an oscillator's phase lives, zeros included),
    // absolute error out to the end of the stated domain, where the zeros of sin fall between floats.
    const auto sine = [](float x) { return kestrum::dsp::fastSin(x); };
    const auto reference = [](double x) { return std::sin(x); };
    const auto turn = worstOver(sine, reference, [](float x) { return std::abs(x) <= 6.2831855f; });
    EXPECT_LT(turn.relative, 2.0e-7) << "at " << turn.at;

    double worstAbsolute = 0.0;
    float at = 0.0f;
    for (uint64_t u = 0; u <= 0xffffffffu; u += 997)
    {
        const float x = floatFromBits(static_cast<uint32_t>(u));
        if (!(std::abs(x) <= 4096.0f))
            continue;
        const double error = std::abs(static_cast<double>(sine(x)) - std::sin(static_cast<double>(x)));
        if (error > worstAbsolute)
        {
            worstAbsolute = error;
            at = x;
        }
    }
    EXPECT_LT(worstAbsolute, 1.5e-7) << "at " << at;
}

TEST(FastMath, SinKeepsItsShapeAtTheTurningPoints)
{
    using kestrum::dsp::fastSin;
    const float pi = 3.14159265358979323846f;
    // The points where the reduction changes its multiple of pi, from both sides, and the extremes.
    for (int k = -4; k <= 4; ++k)
        for (float offset : { -0.5f, 0.5f })
        {
            const float x = (static_cast<float>(k) + offset) * pi;
            for (float y : { std::nextafter(x, -10.0f), x, std::nextafter(x, 10.0f) })
                EXPECT_NEAR(fastSin(y), std::sin(static_cast<double>(y)), 1.5e-7) << y;
        }
    // Never beyond +-1, so a wave built on it keeps its level.
    for (float x = 0.0f; x < 2.0f * pi; x += 1.0e-4f)
        EXPECT_LE(std::abs(fastSin(x)), 1.0f) << x;
    EXPECT_EQ(fastSin(0.0f), 0.0f);
    EXPECT_TRUE(std::isnan(fastSin(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(fastSin(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(fastSin(-std::numeric_limits<float>::infinity())));
}

TEST(FastMath, TanhKeepsItsShapeAtTheEdges)
{
    using kestrum::dsp::fastTanh;
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(fastTanh(inf), 1.0f);
    EXPECT_EQ(fastTanh(-inf), -1.0f);
    EXPECT_EQ(fastTanh(1.0e4f), 1.0f);
    EXPECT_FALSE(std::signbit(fastTanh(0.0f)));
    EXPECT_TRUE(std::signbit(fastTanh(-0.0f)));
    EXPECT_EQ(fastTanh(0.0f), 0.0f);
    // Odd, and never beyond +-1, so a saturator stays bounded.
    for (float x = -12.0f; x <= 12.0f; x += 0.0137f)
    {
        EXPECT_EQ(fastTanh(-x), -fastTanh(x)) << x;
        EXPECT_LE(std::abs(fastTanh(x)), 1.0f) << x;
    }
}

TEST(FastMath, NaNStaysNaNAndExpClampsOutsideItsDomain)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(kestrum::dsp::fastTanh(nan)));
    EXPECT_TRUE(std::isnan(kestrum::dsp::fastExp(nan)));
    EXPECT_EQ(kestrum::dsp::fastExp(1000.0f), kestrum::dsp::fastExp(88.0f));
    EXPECT_EQ(kestrum::dsp::fastExp(-1000.0f), kestrum::dsp::fastExp(-87.0f));
    EXPECT_TRUE(std::isfinite(kestrum::dsp::fastExp(std::numeric_limits<float>::infinity())));
}

TEST(FastMath, TanhIsTheSameInALoopTheCompilerMayVectorise)
{
    // A vectorised loop must give what the scalar call gives, lane for lane.
    std::vector<float> in(1021), out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = -8.0f + 16.0f * static_cast<float>(i) / static_cast<float>(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = kestrum::dsp::fastTanh(in[i]);
    for (size_t i = 0; i < in.size(); ++i)
    {
        volatile float x = in[i];
        EXPECT_EQ(out[i], kestrum::dsp::fastTanh(x)) << in[i];
    }
}

} // namespace
} // namespace kestrum::test
