// Renders the editor off-screen to a PNG, without a window or an audio device: for the README's
// picture, for the golden pictures the tests compare against, and for looking at a layout change.
//
//     druvex-snapshot [--width W] [--height H] [--skin deep|wake] [--set ID=VALUE]...
//                     [--open-eq CHANNEL] [--play SECONDS] OUT.png
//     druvex-snapshot --bench-timer [--open-eq CHANNEL] [--set ID=VALUE]...
//
// The editor shows the built-in groove at the given window size (default 1380 x 1050).
// --open-eq opens the equaliser panel of channel 1 to 8 as its EQ button would; --play runs the
// groove for that long first, the editor ticking as it would on screen, so the panels show a
// spectrum. --bench-timer plays the groove instead and times the editor's 33 ms timer callback
// against the engine's published state, one tick per 33 ms of rendered audio.

#include "editor/PluginEditor.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace
{
int fail(const juce::String& message)
{
    std::cerr << "druvex-snapshot: " << message << "\n";
    return 1;
}

bool parseSize(const juce::String& text, int& out)
{
    if (!text.containsOnly("0123456789") || text.isEmpty())
        return false;
    out = text.getIntValue();
    return out >= 1 && out <= 8192;
}

constexpr double playRate = 48000.0;
constexpr int playBlockSize = 512;

void startGroove(Kestrum8AudioProcessor& processor)
{
    processor.setPlayConfigDetails(0, 2, playRate, playBlockSize);
    processor.prepareToPlay(playRate, playBlockSize);
    if (auto* run = processor.parameters.getParameter(kestrum::ids::sequencerRun))
        run->setValueNotifyingHost(1.0f);
}

// Renders one editor tick's worth (33 ms) of the groove; `owed` carries the part of a block
// that did not fit.
void renderTick(Kestrum8AudioProcessor& processor, juce::AudioBuffer<float>& buffer, double& owed)
{
    juce::MidiBuffer midi;
    for (owed += playRate * 0.033; owed >= playBlockSize; owed -= playBlockSize)
    {
        buffer.clear();
        midi.clear();
        processor.processBlock(buffer, midi);
    }
}

// Opens a channel's equaliser panel the way its EQ button does.
void openEq(Kestrum8AudioProcessorEditor& editor, int channel)
{
    if (auto* strip = editor.getStrip(channel))
        strip->getBottomBlock().eqButton.setToggleState(true, juce::sendNotificationSync);
}

int benchTimer(Kestrum8AudioProcessor& processor, int eqChannel)
{
    constexpr int ticks = 900; // about 30 s of music
    startGroove(processor);

    Kestrum8AudioProcessorEditor editor(processor);
    editor.setSize(druvex::designWidth, druvex::designHeight);
    if (eqChannel >= 0)
        openEq(editor, eqChannel);
    juce::AudioBuffer<float> buffer(2, playBlockSize);
    std::vector<double> micros;
    micros.reserve(ticks);
    double owed = 0.0;
    for (int tick = 0; tick < ticks; ++tick)
    {
        renderTick(processor, buffer, owed);
        const auto start = juce::Time::getHighResolutionTicks();
        editor.timerCallback();
        const auto end = juce::Time::getHighResolutionTicks();
        micros.push_back(juce::Time::highResolutionTicksToSeconds(end - start) * 1.0e6);
    }
    processor.releaseResources();
    std::sort(micros.begin(), micros.end());
    std::cout << "editor timer callback with the groove playing"
              << (eqChannel >= 0 ? ", EQ panel of channel " + std::to_string(eqChannel + 1) + " open" : std::string())
              << ", " << ticks << " ticks: median "
              << micros[micros.size() / 2] << " us, 99th percentile " << micros[micros.size() * 99 / 100]
              << " us, worst " << micros.back() << " us (budget 33000 us)\n";
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;

    int width = druvex::designWidth;
    int height = druvex::designHeight;
    auto skin = druvex::Skin::Deep;
    juce::StringPairArray settings;
    juce::String outPath;
    bool benchTimerRequested = false;
    int eqChannel = -1;
    double playSeconds = 0.0;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        const auto next = [&]() -> juce::String { return i + 1 < argc ? juce::String(argv[++i]) : juce::String(); };
        if (arg == "--width")
        {
            if (!parseSize(next(), width))
                return fail("--width needs a whole number of pixels from 1 to 8192");
        }
        else if (arg == "--height")
        {
            if (!parseSize(next(), height))
                return fail("--height needs a whole number of pixels from 1 to 8192");
        }
        else if (arg == "--skin")
        {
            const auto name = next().toLowerCase();
            if (name != "deep" && name != "wake")
                return fail("--skin is deep or wake");
            skin = name == "wake" ? druvex::Skin::Wake : druvex::Skin::Deep;
        }
        else if (arg == "--open-eq")
        {
            const auto text = next();
            if (!text.containsOnly("12345678") || text.length() != 1)
                return fail("--open-eq needs a channel from 1 to 8");
            eqChannel = text.getIntValue() - 1;
        }
        else if (arg == "--play")
        {
            const auto text = next();
            if (!text.containsOnly("0123456789.") || text.isEmpty() || text.getDoubleValue() > 600.0)
                return fail("--play needs a number of seconds up to 600");
            playSeconds = text.getDoubleValue();
        }
        else if (arg == "--bench-timer")
        {
            benchTimerRequested = true;
        }
        else if (arg == "--set")
        {
            const auto pair = next();
            if (!pair.contains("="))
                return fail("--set needs ID=VALUE");
            settings.set(pair.upToFirstOccurrenceOf("=", false, false), pair.fromFirstOccurrenceOf("=", false, false));
        }
        else if (arg.startsWith("-") || outPath.isNotEmpty())
        {
            return fail("unknown argument " + arg);
        }
        else
        {
            outPath = arg;
        }
    }
    if (outPath.isEmpty() && !benchTimerRequested)
        return fail("usage: druvex-snapshot [--width W] [--height H] [--skin deep|wake] [--set ID=VALUE]... "
                    "[--open-eq CHANNEL] [--play SECONDS] OUT.png");

    Kestrum8AudioProcessor processor;
    for (const auto& id : settings.getAllKeys())
    {
        auto* parameter = processor.parameters.getParameter(id);
        if (parameter == nullptr)
            return fail("no parameter " + id);
        const auto value = settings[id];
        if (!value.containsOnly("0123456789.-") || value.isEmpty())
            return fail("--set " + id + " needs a number");
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value.getFloatValue()));
    }

    if (benchTimerRequested)
        return benchTimer(processor, eqChannel);

    if (playSeconds > 0.0)
        startGroove(processor);
    Kestrum8AudioProcessorEditor editor(processor);
    editor.setSkin(skin);
    editor.setSize(width, height);
    if (eqChannel >= 0)
        openEq(editor, eqChannel);
    juce::AudioBuffer<float> buffer(2, playBlockSize);
    double owed = 0.0;
    for (int tick = 0; tick < static_cast<int>(playSeconds / 0.033); ++tick)
    {
        renderTick(processor, buffer, owed);
        editor.timerCallback();
    }
    // One tick, as a shown editor would have had, so every display shows the engine's state.
    editor.timerCallback();

    const auto image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    const juce::File out(juce::File::getCurrentWorkingDirectory().getChildFile(outPath));
    const auto temporary = out.getSiblingFile(out.getFileName() + ".partial");
    temporary.deleteFile();
    {
        juce::FileOutputStream stream(temporary);
        juce::PNGImageFormat png;
        if (!stream.openedOk() || !png.writeImageToStream(image, stream))
        {
            temporary.deleteFile();
            return fail("cannot write " + out.getFullPathName());
        }
    }
    if (!temporary.moveFileTo(out))
    {
        temporary.deleteFile();
        return fail("cannot write " + out.getFullPathName());
    }
    return 0;
}
