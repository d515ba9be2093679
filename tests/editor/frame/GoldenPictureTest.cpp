// The editor as a picture: the snapshot tool's rendering of both skins at the design size is
// compared with stored PNGs, so a change of look is always deliberate. Rewrite the references
// with `make golden` (DRUVEX_UPDATE_GOLDEN=1), look at them, and commit them with the change.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace kestrum::test
{

namespace
{
// Font rasterising and gradients may differ by a step or two of a channel between builds; a
// moved, missing or recoloured control differs by far more over many pixels.
constexpr int channelTolerance = 24;
constexpr double allowedDifferingPixels = 0.002; // fraction of the picture

juce::File goldenPicture(const juce::String& name)
{
    return juce::File(DRUVEX_GOLDEN_DIR).getChildFile(name + ".png");
}

juce::Image snapshot(const juce::StringArray& args, const juce::File& out)
{
    juce::ChildProcess process;
    juce::StringArray command { DRUVEX_SNAPSHOT_PATH };
    command.addArray(args);
    command.add(out.getFullPathName());
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish(60000);
    if (process.getExitCode() != 0)
    {
        ADD_FAILURE() << output;
        return {};
    }
    return juce::ImageFileFormat::loadFrom(out);
}
} // namespace

TEST(GoldenPictures, EditorLooksAsStoredInBothSkins)
{
    const bool update = juce::SystemStats::getEnvironmentVariable("DRUVEX_UPDATE_GOLDEN", {}).isNotEmpty();
    for (const juce::String skin : { "deep", "wake" })
    {
        SCOPED_TRACE(skin);
        const auto name = "editor_" + skin;
        const juce::TemporaryFile temporary(".png");
        const auto picture = snapshot({ "--skin", skin }, temporary.getFile());
        ASSERT_TRUE(picture.isValid());
        ASSERT_EQ(picture.getWidth(), 1380);
        ASSERT_EQ(picture.getHeight(), 1050);

        if (update)
        {
            ASSERT_TRUE(temporary.getFile().copyFileTo(goldenPicture(name)));
            continue;
        }
        const auto reference = juce::ImageFileFormat::loadFrom(goldenPicture(name));
        ASSERT_TRUE(reference.isValid()) << "no reference " << goldenPicture(name).getFullPathName();
        ASSERT_EQ(reference.getBounds(), picture.getBounds());

        int differing = 0, largest = 0;
        const juce::Image::BitmapData a(picture, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b(reference, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                const auto p = a.getPixelColour(x, y), q = b.getPixelColour(x, y);
                const int d = std::max({ std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                                         std::abs(p.getBlue() - q.getBlue()), std::abs(p.getAlpha() - q.getAlpha()) });
                largest = std::max(largest, d);
                differing += d > channelTolerance ? 1 : 0;
            }
        const double fraction = static_cast<double>(differing) / (picture.getWidth() * picture.getHeight());
        EXPECT_LE(fraction, allowedDifferingPixels)
            << differing << " pixels differ by more than " << channelTolerance << " (largest " << largest << ")";
    }
}

} // namespace kestrum::test
