// Draws the DRUVEX wordmark, or the application icon, with the editor's embedded title face and
// writes it as a PNG.
//
//     druvex-wordmark resources/druvex_wordmark.png          (or: make wordmark)
//     druvex-wordmark --icon resources/druvex_icon.png       (the desktop icon, 256 x 256)
//
// The picture is drawn at twice the size the header shows it (210 x 49), so it stays sharp on
// high-density screens; the editor scales it down. Deterministic: the same build writes the same
// bytes.

#include <DruvexFonts.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
juce::Typeface::Ptr titleFace()
{
    return juce::Typeface::createSystemTypefaceFor(DruvexFonts::URWGothicDemi_otf,
                                                   static_cast<size_t>(DruvexFonts::URWGothicDemi_otfSize));
}

juce::Image drawWordmark()
{
    constexpr int width = 420;
    constexpr int height = 98;
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);

    juce::Font font(titleFace());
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

// The header in miniature: a dark desk panel, a cream "D" and the red rule, readable from 16 px
// up in a launcher.
juce::Image drawIcon()
{
    constexpr float size = 256.0f;
    juce::Image image(juce::Image::ARGB, 256, 256, true);
    juce::Graphics g(image);

    const juce::Rectangle<float> panel(8.0f, 8.0f, size - 16.0f, size - 16.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff62696b), 0.0f, 8.0f, juce::Colour(0xff2c3132), 0.0f,
                                           size - 8.0f, false));
    g.fillRoundedRectangle(panel, 44.0f);
    g.setColour(juce::Colour(0xff10120f));
    g.drawRoundedRectangle(panel.reduced(1.5f), 43.0f, 3.0f);

    juce::Font font(titleFace());
    font = font.withHeight(150.0f);
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(font, "D", 0.0f, 40.0f, size, 140.0f, juce::Justification::centred, 1, 1.0f);
    juce::Path letter;
    glyphs.createPath(letter);
    g.setColour(juce::Colour(0xfff1e8d0));
    g.fillPath(letter);

    g.setColour(juce::Colour(0xffc45b43));
    g.fillRoundedRectangle(56.0f, 196.0f, size - 112.0f, 16.0f, 8.0f);
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    const bool icon = argc == 3 && juce::String(argv[1]) == "--icon";
    if (argc != 2 && !icon)
    {
        std::cerr << "usage: druvex-wordmark [--icon] OUT.png\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File out(juce::File::getCurrentWorkingDirectory().getChildFile(argv[argc - 1]));
    out.deleteFile();
    juce::FileOutputStream stream(out);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(icon ? drawIcon() : drawWordmark(), stream))
    {
        std::cerr << "druvex-wordmark: cannot write " << out.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
