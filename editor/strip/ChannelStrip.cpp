#include "editor/strip/ChannelStrip.h"

#include "editor/look/Fonts.h"
#include "params/ParameterIDs.h"

namespace druvex
{

ChannelStrip::ChannelStrip(int channelIndex) : channel(juce::jlimit(0, kestrum::numChannels - 1, channelIndex))
{
    title.setText(kestrum::getChannelDescriptor(channel).name, juce::dontSendNotification);
    title.setJustificationType(juce::Justification::centredLeft);
    title.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(title);
    setSkin(Skin::Deep);
}

juce::Colour ChannelStrip::baseAccent(int channelIndex) noexcept
{
    if (channelIndex == 0)
        return juce::Colour(0xffc45b43);
    return channelIndex <= 4 ? juce::Colour(0xffc99d45) : juce::Colour(0xff5b9aaa);
}

void ChannelStrip::setSkin(Skin newSkin)
{
    skin = newSkin;
    const bool wake = skin == Skin::Wake;
    title.setFont(wake ? titleFontOptions(18.0f) : monoFontOptions(15.0f, true));
    title.setColour(juce::Label::textColourId, juce::Colour(wake ? 0xff10130f : 0xfff1e8d0));
    refreshSequencerDisplay();
    repaint();
}

void ChannelStrip::setCurrentStep(int step)
{
    if (step == currentStep)
        return;
    currentStep = step;
}

void ChannelStrip::refreshSequencerDisplay() {}

void ChannelStrip::startTriggerFlash()
{
    flash = 1.0f;
    repaint();
}

void ChannelStrip::tickFlash()
{
    if (flash > 0.0f)
    {
        flash = std::max(flash - 0.075f, 0.0f);
        repaint();
    }
}

void ChannelStrip::paint(juce::Graphics& g)
{
    const float w = static_cast<float>(std::max(getWidth() - 4, 0));
    const float h = static_cast<float>(std::max(getHeight() - 4, 0));
    const juce::Rectangle<float> body(2.0f, 2.0f, w, h);
    const bool wake = skin == Skin::Wake;

    if (wake)
    {
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xffdadedd), w / 2.0f + 2.0f, 2.0f,
                                               juce::Colour(0xffd2d6d5), w / 2.0f + 2.0f, h + 2.0f, false));
    }
    else
    {
        g.setColour(juce::Colour(0xff252821));
    }
    g.fillRoundedRectangle(body, 5.0f);

    const auto base = baseAccent(channel);
    auto accent = base;
    if (wake)
        accent = channel == 0 ? juce::Colour::fromFloatRGBA(base.getFloatRed() / 1.12f, base.getFloatGreen() / 1.12f,
                                                            base.getFloatBlue() / 1.12f, 1.0f)
                              : juce::Colour(0xff8a7040).interpolatedWith(base, 0.38f);
    g.setColour(accent);
    g.drawRoundedRectangle(body, 5.0f, 1.2f);

    if (flash > 0.01f)
    {
        const auto flashColour = wake ? base.interpolatedWith(juce::Colour(0xffdadedd), 0.3f)
                                      : base.interpolatedWith(juce::Colour(0xfff1e8d0), 0.45f);
        g.setColour(flashColour.withAlpha(flash));
        g.drawRoundedRectangle(body.reduced(1.0f), 5.0f, 1.6f + 2.5f * flash);
    }
}

void ChannelStrip::resized()
{
    title.setBounds(12, 8, std::max(getWidth() - 24, 0), 24);
}

} // namespace druvex
