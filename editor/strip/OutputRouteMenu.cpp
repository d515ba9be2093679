/*
 * A ComboBox that lists output routes from outputMenuItems and reports a user's choice as a choice
 * index, which is the item ID minus one. refresh is the entry point: it rebuilds the items only
 * when the snapshot differs from the cached one, and it reselects without notification.
 */
#include "editor/strip/OutputRouteMenu.h"

#include "editor/look/DeskLookAndFeel.h"

namespace druvex
{

OutputRouteMenu::OutputRouteMenu()
{
    setComponentID(componentIds::moduleOutputMenu);
    const juce::String tip = "Choose the master mix or a dedicated hardware output for this module";
    setTooltip(tip);
    // The ComboBox's own child label covers most of it, so that label gets the tooltip too.
    for (auto* child : getChildren())
        if (auto* text = dynamic_cast<juce::Label*>(child))
            text->setTooltip(tip);
    setJustificationType(juce::Justification::centred);
    setColour(juce::ComboBox::backgroundColourId, juce::Colour(0xff10120f));
    setColour(juce::ComboBox::outlineColourId, juce::Colour(0xff464c3c));

    onChange = [this] {
        const int id = getSelectedId();
        // Ignores no selection (ID 0, as after setText) and a re-pick of the route already shown.
        if (id < 1 || id - 1 == shownRoute)
            return;
        shownRoute = id - 1;
        if (onRouteChosen)
            onRouteChosen(id - 1);
    };
}

void OutputRouteMenu::rebuild(const OutputRoutingState& outputs)
{
    clear(juce::dontSendNotification);
    for (const auto& item : outputMenuItems(outputs))
    {
        if (item.isHeader)
            addSectionHeading(item.text);
        else
            addItem(item.text, item.id);
    }
    cachedOutputs = outputs;
    built = true;
    ++rebuilds;
}

void OutputRouteMenu::refresh(const OutputRoutingState& outputs, int routeChoiceIndex)
{
    const bool rebuilt = !built || outputs != cachedOutputs;
    if (rebuilt)
        rebuild(outputs);
    // A rebuild clears the selection, so the route is applied again even when it has not changed.
    if (!rebuilt && routeChoiceIndex == shownRoute)
        return;

    shownRoute = routeChoiceIndex;
    if (indexOfItemId(routeChoiceIndex + 1) >= 0)
        setSelectedId(routeChoiceIndex + 1, juce::dontSendNotification);
    else // routed to an output the device no longer offers: say where the sound goes
        setText(outputRouteName(routeChoiceIndex), juce::dontSendNotification);
}

} // namespace druvex
