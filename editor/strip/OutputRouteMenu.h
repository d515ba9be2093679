#pragma once

#include "editor/strip/OutputMenuRules.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace druvex
{

// The module's destination chooser. The timer hands it the device's outputs and the route in
// force on every tick; it rebuilds its items only when the outputs change and reselects only
// when the route changes, so a tick with nothing new costs two comparisons.
class OutputRouteMenu : public juce::ComboBox
{
public:
    OutputRouteMenu();

    void refresh(const OutputRoutingState& outputs, int routeChoiceIndex);

    // The user chose another destination (an OutputRoute choice index).
    std::function<void(int choiceIndex)> onRouteChosen;

    int getShownRoute() const noexcept { return shownRoute; }
    int getRebuildCount() const noexcept { return rebuilds; }

private:
    void rebuild(const OutputRoutingState& outputs);

    OutputRoutingState cachedOutputs;
    int shownRoute = -1;
    bool built = false;
    int rebuilds = 0;
};

} // namespace druvex
