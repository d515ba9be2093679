/*
 * Compares a rendered float buffer with a raw reference file named after the test under
 * DRUVEX_GOLDEN_DIR. When DRUVEX_UPDATE_GOLDEN is exactly "1", it rewrites that file and reports
 * success without comparing. Otherwise the sizes must match, and the largest absolute per-sample
 * difference must not exceed the tolerance.
 */
#include "tests/support/Golden.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kestrum::test
{

namespace
{
std::string goldenPath(const std::string& name)
{
    return std::string(DRUVEX_GOLDEN_DIR) + "/" + name + ".f32";
}

bool updating()
{
    const char* flag = std::getenv("DRUVEX_UPDATE_GOLDEN");
    // Any other value, such as "true" or "0", leaves comparison mode on.
    return flag != nullptr && std::string(flag) == "1";
}
} // namespace

::testing::AssertionResult matchesGolden(const std::string& name, const std::vector<float>& samples,
                                         float tolerance)
{
    const auto path = goldenPath(name);

    if (updating())
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(samples.data()),
                  static_cast<std::streamsize>(samples.size() * sizeof(float)));
        if (!out)
            return ::testing::AssertionFailure() << "could not write " << path;
        return ::testing::AssertionSuccess();
    }

    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ::testing::AssertionFailure()
               << "no reference " << path << " (create it with DRUVEX_UPDATE_GOLDEN=1)";

    std::vector<float> reference;
    float value = 0.0f;
    // Reads one float at a time until a read falls short, so trailing bytes shorter than a float
    // are dropped.
    while (in.read(reinterpret_cast<char*>(&value), sizeof(value)))
        reference.push_back(value);

    if (reference.size() != samples.size())
        return ::testing::AssertionFailure()
               << name << ": " << samples.size() << " samples rendered, reference has " << reference.size();

    float worst = 0.0f;
    size_t worstIndex = 0;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        // A NaN difference would never compare greater than worst, so any non-finite rendered
        // sample is forced to infinity and always fails.
        const float diff = std::isfinite(samples[i]) ? std::abs(samples[i] - reference[i]) : INFINITY;
        if (diff > worst)
        {
            worst = diff;
            worstIndex = i;
        }
    }

    // A difference exactly equal to the tolerance passes; with tolerance 1e-4 and a worst
    // difference of 2e-4 at sample 10, the failure names sample 10.
    if (worst > tolerance)
        return ::testing::AssertionFailure() << name << ": sample " << worstIndex << " differs by " << worst
                                             << " (rendered " << samples[worstIndex] << ", reference "
                                             << reference[worstIndex] << ", tolerance " << tolerance << ")";
    return ::testing::AssertionSuccess();
}

} // namespace kestrum::test
