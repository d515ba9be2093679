// Draws the DRUVEX wordmark with the editor's embedded title face and writes it as a PNG.
//
//     druvex-wordmark resources/druvex_wordmark.png      (or: make wordmark)
//
// The picture is drawn at twice the size the header shows it (210 x 49), so it stays sharp on
// high-density screens; the editor scales it down. Deterministic: the same build writes the same
// bytes.

#include <DruvexFonts.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
juce::Image drawWordmark()
{
    constexpr int width = 420;
    constexpr int height = 98;
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);

    auto face = juce::Typeface::createSystemTypefaceFor(DruvexFonts::URWGothicDemi_otf,
                                                        static_cast<size_t>(DruvexFonts::URWGothicDemi_otfSize));
    juce::Font font(face);
    font = font.withHeight(76.0f).withExtraKerningFactor(0.06f);

    // The letters, cream on nothing, with a red bar that echoes the header's rule.
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(font, "DRUVEX", 0.0f, 0.0f, static_cast<float>(width), 80.0f,
                         juce::Justification::centred, 1, 1.0f);
    juce::Path letters;
    glyphs.createPath(letters);
    g.setColour(juce::Colour(0xfff1e8d0));
    g.fillPath(letters);

    const auto inked = letters.getBounds();
    g.setColour(juce::Colour(0xffc45b43));
    g.fillRoundedRectangle(inked.getX(), 86.0f, inked.getWidth(), 6.0f, 3.0f);
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: druvex-wordmark OUT.png\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File out(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(drawWordmark(), stream))
    {
        std::cerr << "druvex-wordmark: cannot write " << out.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
