#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace druvex::strip
{

using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;

// An attachment, or none when the layout has no such parameter: the control then stays as it is
// and edits nothing.
template <typename Attachment, typename Control>
std::unique_ptr<Attachment> attach(juce::AudioProcessorValueTreeState& state, const juce::String& id, Control& control)
{
    if (state.getParameter(id) == nullptr)
        return nullptr;
    return std::make_unique<Attachment>(state, id, control);
}

// A strip's text: the monospaced face, and never in the way of a click.
void configureLabel(juce::Label& label, float size, juce::Justification justification);

void configureTextButton(juce::TextButton& button, juce::Colour off, juce::Colour on, juce::Colour text);

// The red-on-dark buttons of the strip (UNDO, RESET, V RAN, RND NOTES).
void configureRedButton(juce::TextButton& button);

} // namespace druvex::strip
