/*
 * Begins change gestures on up to two parameters and ends exactly those; end() clears the
 * remembered pointers, so a second end() or the destructor's end() does nothing.
 */
#include "editor/graph/DragGesture.h"

namespace druvex
{

void DragGesture::begin(juce::RangedAudioParameter* first, juce::RangedAudioParameter* second)
{
    end();
    open = { first, second };
    for (auto* parameter : open)
        if (parameter != nullptr)
            parameter->beginChangeGesture();
    active = true;
}

void DragGesture::end()
{
    if (!active)
        return;
    active = false;
    for (auto*& parameter : open)
    {
        if (parameter != nullptr)
            parameter->endChangeGesture();
        parameter = nullptr;
    }
}

} // namespace druvex
