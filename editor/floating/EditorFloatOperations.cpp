// The editor's side of floating modules: releasing strips into windows and taking them back, the
// header-only layout while they float, and keeping the windows above the main window.

#include "editor/PluginEditor.h"
#include "editor/floating/FloatingGeometry.h"
#include "editor/floating/FloatingModuleContent.h"
#include "editor/floating/ScreenPlacement.h"
#include "editor/look/Fonts.h"
#include "params/ParameterIDs.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
using Editor = Kestrum8AudioProcessorEditor;
using SafeEditor = juce::Component::SafePointer<Editor>;

// Leaving full screen is given this many timer ticks (about 6 s) before the float button gives up.
constexpr int fullScreenGiveUpTicks = 180;
// After the window has left full screen, the system needs a moment before a new size sticks.
constexpr int compactResizeDelayTicks = 30;

// X11 windows cannot change their always-on-top state in place: the framework makes each window
// anew, so every switch to another application and back would tear down and rebuild all eight
// (and flicker). There the windows are kept above the main window by raising them whenever the
// editor is clicked or the application becomes active, which is what the state is for anyway.
void applyAboveHost(juce::Component& window, bool above)
{
#if JUCE_LINUX || JUCE_BSD
    juce::ignoreUnused(window, above);
#else
    window.setAlwaysOnTop(above);
#endif
}

// Puts the windows, in this order, above the host's window, the last on top, without taking the
// keyboard focus from whatever the performer is using. On X11 the framework's toFront always
// asks the window manager to activate the window, even when told not to, which steals the focus
// (and closes a menu the performer just opened from the main window); restacking does not.
void raiseWithoutFocus(const std::vector<juce::Component*>& bottomToTop, juce::Component& host)
{
    if (bottomToTop.empty())
        return;
#if JUCE_LINUX || JUCE_BSD
    for (size_t i = bottomToTop.size() - 1; i-- > 0;)
        bottomToTop[i]->toBehind(bottomToTop[i + 1]);
    if (host.isOnDesktop() && host.isVisible())
        host.toBehind(bottomToTop.front());
#else
    juce::ignoreUnused(host);
    for (auto* window : bottomToTop)
        window->toFront(false);
#endif
}

size_t slot(int channel) noexcept
{
    return static_cast<size_t>(channel);
}

bool validChannel(int channel) noexcept
{
    return channel >= 0 && channel < kestrum::numChannels;
}

juce::String floatButtonText(bool anyFloating)
{
    return anyFloating ? "DOCK ALL" : "FLOAT ME";
}
} // namespace

druvex::FloatingModuleWindow* Kestrum8AudioProcessorEditor::getFloatingWindow(int channel) const noexcept
{
    return validChannel(channel) ? floatingWindows[slot(channel)].get() : nullptr;
}

bool Kestrum8AudioProcessorEditor::topLevelIsFullScreen()
{
    if (auto* peer = getTopLevelComponent()->getPeer())
        return peer->isFullScreen();
    return false;
}

std::unique_ptr<druvex::FloatingModuleWindow> Kestrum8AudioProcessorEditor::makeFloatingWindow(int channel)
{
    // Without a display there is no desktop to open a native window on.
    const bool onDesktop = !druvex::floating::connectedDisplayAreas().empty();
    auto window = std::make_unique<druvex::FloatingModuleWindow>(
        juce::String("DRUVEX - ") + kestrum::getChannelDescriptor(channel).shortName, onDesktop);

    SafeEditor safeThis(this);
    window->onKeyPress = [safeThis](const juce::KeyPress& key) {
        if (safeThis == nullptr || !safeThis->engine.isStandalone())
            return false;
        const auto mods = key.getModifiers();
        if (mods.isCommandDown() || mods.isCtrlDown())
        {
            if (key.getKeyCode() == 'W' || key.getKeyCode() == 'w')
            {
                if (auto* active = dynamic_cast<juce::DocumentWindow*>(juce::TopLevelWindow::getActiveTopLevelWindow()))
                    active->closeButtonPressed();
                return true;
            }
            if (key.getKeyCode() != juce::KeyPress::spaceKey)
                return false;
        }
        if (key.getKeyCode() != juce::KeyPress::spaceKey)
            return false;
        safeThis->pressSpaceKey();
        return true;
    };
    window->onKeyStateChange = [safeThis](bool isKeyDown) {
        if (safeThis != nullptr && !isKeyDown)
            safeThis->spaceKeyHeld = false;
        return false;
    };
    window->onBoundsChange = [safeThis, channel](juce::Rectangle<int> bounds) {
        if (safeThis != nullptr)
            safeThis->processor.getFloatingModuleRecords().noteBounds(channel, bounds);
    };
    window->onBroughtToFront = [safeThis, channel] {
        if (safeThis != nullptr)
            safeThis->processor.getFloatingModuleRecords().noteBroughtToFront(channel);
    };
    return window;
}

void Kestrum8AudioProcessorEditor::floatChannelStrip(int channel)
{
    if (!validChannel(channel) || floatingWindows[slot(channel)] != nullptr || strips[slot(channel)] == nullptr)
        return;

    auto& strip = *strips[slot(channel)];
    auto& records = processor.getFloatingModuleRecords();
    const auto saved = engine.floatingModule(channel);
    const bool restoring = saved.floating;
    const bool useSavedBounds = restoring && saved.bounds.getWidth() >= 1 && saved.bounds.getHeight() >= 1;
    const int w = strip.getWidth();
    const int h = strip.getHeight();

    const auto editorBounds = getScreenBounds();
    auto position = useSavedBounds ? saved.bounds.getPosition()
                                   : druvex::floating::cascadePosition(channel, editorBounds.getPosition());
    const auto displays = druvex::floating::connectedDisplayAreas();
    if (const int display = druvex::floating::areaHoldingMostOf(displays, editorBounds); display >= 0)
        position = druvex::floating::keepInside(displays[slot(display)], position, w, h);

    removeChildComponent(&strip);
    records.markFloating(channel, saved.bounds);

    auto window = makeFloatingWindow(channel);
    window->setUsingNativeTitleBar(true);
    window->setLookAndFeel(&lookAndFeel);
    auto* content = new druvex::FloatingModuleContent(strip, w, h);
    strip.setVisible(true);
    window->setContentOwned(content, false);
    const auto border = window->getContentComponentBorder();
    // The window has squeezed the content into its own empty size: go by the design.
    window->setSize(content->getDesignWidth() + border.getLeftAndRight(),
                    content->getDesignHeight() + border.getTopAndBottom());
    window->setTopLeftPosition(position);

    // Limits last: set on the empty window they would size it to their minimum first, and the
    // native window could come up at that size.
    window->setResizable(true, true);
    const auto limits = druvex::floating::moduleWindowLimits(w, h);
    window->setResizeLimits(limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    if (auto* windowConstrainer = window->getConstrainer())
        windowConstrainer->setFixedAspectRatio(limits.aspectRatio);

    window->setWantsKeyboardFocus(true);
    window->setVisible(true);
    // A window brought back by a reopened editor is stacked in its recorded order once all are
    // back, and takes no focus; one the performer just released comes to the front with it.
    if (!restoring)
    {
        window->toFront(true);
        window->grabKeyboardFocus();
    }

    auto& stored = floatingWindows[slot(channel)];
    stored = std::move(window);
    stored->placeWhenFramed(useSavedBounds ? druvex::floating::restoredBounds(saved.bounds, displays, editorBounds)
                                           : stored->getBounds());
    applyAboveHost(*stored, floatedModulesAboveHost);
    records.markFloating(channel, stored->getBounds());
}

void Kestrum8AudioProcessorEditor::dockChannelStrip(int channel)
{
    if (!validChannel(channel) || floatingWindows[slot(channel)] == nullptr)
        return;

    auto window = std::move(floatingWindows[slot(channel)]);
    // Deleting the content hands the strip back.
    window->clearContentComponent();
    if (auto* strip = strips[slot(channel)].get())
        addAndMakeVisible(*strip);
    processor.getFloatingModuleRecords().markDocked(channel);

    anyModuleFloating = std::any_of(floatingWindows.begin(), floatingWindows.end(),
                                    [](const auto& w) { return w != nullptr; });
    controls.floatButton.setButtonText(floatButtonText(anyModuleFloating));
    if (anyModuleFloating)
    {
        resized();
        repaint();
    }
    else
    {
        restoreDockedEditorLayout();
    }
    window->setLookAndFeel(nullptr);
}

void Kestrum8AudioProcessorEditor::floatAllModules()
{
    pendingFloatAll = false;
    pendingTicks = 0;
    fullScreenExitTicks = 0;
    controls.floatButton.setEnabled(true);
    for (int c = 0; c < kestrum::numChannels; ++c)
        floatChannelStrip(c);
    anyModuleFloating = true;
    controls.floatButton.setButtonText(floatButtonText(true));
    enterCompactFloatingLayout();
    if (isShowing() && juce::Process::isForegroundProcess())
        bringFloatingModulesToFront();
    repaint();
}

void Kestrum8AudioProcessorEditor::dockAllModules()
{
    pendingDockAll = false;
    pendingFloatAll = false;
    fullScreenExitRequested = false;
    pendingTicks = 0;
    fullScreenExitTicks = 0;
    controls.floatButton.setEnabled(true);
    for (int c = 0; c < kestrum::numChannels; ++c)
        dockChannelStrip(c);
    anyModuleFloating = false;
    controls.floatButton.setButtonText(floatButtonText(false));
    restoreDockedEditorLayout();
}

void Kestrum8AudioProcessorEditor::setMainWindowButtonsForCompactLayout(bool compact)
{
    if (!engine.isStandalone())
        return;
    // The header alone cannot be maximised into anything useful.
    if (auto* window = dynamic_cast<juce::DocumentWindow*>(getTopLevelComponent()))
        window->setTitleBarButtonsRequired(compact ? (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
                                                   : juce::DocumentWindow::allButtons,
                                           true);
}

void Kestrum8AudioProcessorEditor::enterCompactFloatingLayout()
{
    if (!compactFloatingLayout)
    {
        if (druvex::floating::isRememberedDockedSize(getWidth(), getHeight()))
            dockedSize = { getWidth(), getHeight() };
        compactFloatingLayout = true;
    }
    updateEditorResizeConstraints();
    if (!inFullScreen)
        setSize(druvex::designWidth, druvex::compactDesignHeight);
    setMainWindowButtonsForCompactLayout(true);
    resized();
    repaint();
}

void Kestrum8AudioProcessorEditor::restoreDockedEditorLayout()
{
    compactFloatingLayout = false;
    setMainWindowButtonsForCompactLayout(false);
    updateEditorResizeConstraints();
    if (!inFullScreen)
    {
        const auto size = druvex::floating::dockedEditorSize(dockedSize.x);
        setSize(size.x, size.y);
    }
    resized();
    repaint();
}

void Kestrum8AudioProcessorEditor::requestFloatingModulesToFront()
{
    if (!anyModuleFloating)
        return;
    SafeEditor safeThis(this);
    juce::MessageManager::callAsync([safeThis] {
        if (safeThis != nullptr)
            safeThis->bringFloatingModulesToFront();
    });
}

void Kestrum8AudioProcessorEditor::bringFloatingModulesToFront()
{
    setFloatedModulesAboveHost(true);
    std::vector<std::pair<int, int>> order;
    for (int c = 0; c < kestrum::numChannels; ++c)
        if (floatingWindows[slot(c)] != nullptr)
            order.emplace_back(engine.floatingModule(c).frontOrder, c);
    std::sort(order.begin(), order.end());
    std::vector<juce::Component*> windows;
    for (const auto& [frontOrder, c] : order)
        if (auto* window = floatingWindows[slot(c)].get(); window->isVisible() && window->isOnDesktop())
            windows.push_back(window);
    raiseWithoutFocus(windows, *getTopLevelComponent());
}

void Kestrum8AudioProcessorEditor::setFloatedModulesAboveHost(bool above)
{
    if (above == floatedModulesAboveHost)
        return;
    floatedModulesAboveHost = above;
    for (auto& window : floatingWindows)
        if (window != nullptr)
            applyAboveHost(*window, above);
}

void Kestrum8AudioProcessorEditor::restoreFloatingModules()
{
    std::vector<std::pair<int, int>> restored;
    for (int c = 0; c < kestrum::numChannels; ++c)
    {
        const auto record = engine.floatingModule(c);
        if (!record.floating)
            continue;
        restored.emplace_back(record.frontOrder, c);
        floatChannelStrip(c);
    }
    anyModuleFloating = !restored.empty();
    controls.floatButton.setButtonText(floatButtonText(anyModuleFloating));
    if (!anyModuleFloating)
        return;
    enterCompactFloatingLayout();
    std::sort(restored.begin(), restored.end());
    std::vector<juce::Component*> windows;
    for (const auto& [frontOrder, c] : restored)
        if (auto* window = floatingWindows[slot(c)].get(); window != nullptr && window->isOnDesktop())
            windows.push_back(window);
    raiseWithoutFocus(windows, *getTopLevelComponent());
}

void Kestrum8AudioProcessorEditor::floatButtonClicked()
{
    const bool dock = anyModuleFloating;
    if (engine.isStandalone() && topLevelIsFullScreen())
    {
        // The main window cannot shrink to its header in full screen: leave it first and let the
        // timer finish the job once the system has done so.
        (dock ? pendingDockAll : pendingFloatAll) = true;
        pendingTicks = 0;
        controls.floatButton.setButtonText(dock ? "DOCKING..." : "FLOATING...");
        controls.floatButton.setEnabled(false);
        if (auto* window = dynamic_cast<juce::ResizableWindow*>(getTopLevelComponent()))
            window->setFullScreen(false);
        return;
    }
    if (dock)
        dockAllModules();
    else
        floatAllModules();
}

void Kestrum8AudioProcessorEditor::followFloatButtonThroughFullScreen()
{
    if (pendingDockAll || pendingFloatAll)
    {
        ++pendingTicks;
        if (!topLevelIsFullScreen())
        {
            if (pendingDockAll)
                dockAllModules();
            else
                floatAllModules();
        }
        else if (pendingTicks > fullScreenGiveUpTicks)
        {
            const bool wasDocking = pendingDockAll;
            pendingDockAll = pendingFloatAll = false;
            pendingTicks = 0;
            controls.floatButton.setButtonText(floatButtonText(wasDocking));
            controls.floatButton.setEnabled(true);
        }
        return;
    }

    if (!anyModuleFloating || !engine.isStandalone())
        return;
    // Modules float while the main window is in full screen (it was put there after floating):
    // the header-only layout needs a normal window.
    if (topLevelIsFullScreen())
    {
        if (!fullScreenExitRequested)
        {
            fullScreenExitRequested = true;
            fullScreenExitTicks = 0;
            if (auto* window = dynamic_cast<juce::ResizableWindow*>(getTopLevelComponent()))
                window->setFullScreen(false);
        }
        return;
    }
    if (fullScreenExitRequested && ++fullScreenExitTicks >= compactResizeDelayTicks)
    {
        fullScreenExitRequested = false;
        fullScreenExitTicks = 0;
        inFullScreen = false;
        updateEditorResizeConstraints();
        setSize(druvex::designWidth, druvex::compactDesignHeight);
        resized();
        repaint();
    }
}

void Kestrum8AudioProcessorEditor::keepFloatingWindowsOrdered()
{
    const bool showing = isShowing();
    const bool appActive = juce::Process::isForegroundProcess();
    if ((showing && !wasShowing) || (appActive && !wasAppActive))
        requestFloatingModulesToFront();
    if ((!appActive || !showing) && floatedModulesAboveHost)
        setFloatedModulesAboveHost(false);
    wasShowing = showing;
    wasAppActive = appActive;
}

void Kestrum8AudioProcessorEditor::paintFloatingPlaceholders(juce::Graphics& g)
{
    if (compactFloatingLayout)
        return;
    for (int c = 0; c < kestrum::numChannels; ++c)
    {
        if (floatingWindows[slot(c)] == nullptr)
            continue;
        const auto area = druvex::floatingPlaceholderBounds(c);
        g.setColour(juce::Colour(0xff1e211b));
        g.fillRoundedRectangle(area, 5.0f);
        const auto accent = c == 0 ? juce::Colour(0x6bc45b43) : (c <= 4 ? juce::Colour(0x6bc99d45) : juce::Colour(0x6b5b9aaa));
        g.setColour(accent);
        g.drawRoundedRectangle(area, 5.0f, 1.2f);
        g.setColour(juce::Colour(0xffa9ad9a));
        g.setFont(druvex::monoFontOptions(13.0f, true));
        g.drawFittedText(juce::String(kestrum::getChannelDescriptor(c).shortName) + "\nFLOATING",
                         area.toNearestInt().reduced(12), juce::Justification::centred, 2,
                         0.82f);
    }
}
