#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class Kestrum8AudioProcessorEditor;

namespace druvex
{

// Puts the application's menu bar on the editor's window (it grows by the bar, so the editor
// keeps its size and shape), makes the menu act on this editor and gives the editor the stored
// skin. Called for every new editor in the main window.
void installDruvexStandaloneMenu(juce::AudioProcessorEditor& editor);

// The editor the menu acts on: the one installed last while it lives, else the main window's.
Kestrum8AudioProcessorEditor* getDruvexStandaloneEditor();

// Takes the menu bar down before the application ends.
void releaseDruvexStandaloneMenu();

} // namespace druvex
